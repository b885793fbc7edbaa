// The readers of the Microsoft login chain's answers, case by case.
#include "account/MicrosoftReplies.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

// One reply to classify: name becomes the instance's test name, status and body go to
// ReadTokenReply, and answer is what it must yield.
struct TokenRow {
    const char* name;
    int status;
    const char* body;
    TokenAnswer answer;
};

class TokenReplyTest : public ::testing::TestWithParam<TokenRow> {};

TEST_P(TokenReplyTest, ClassifiesTheAnswer) {
    const TokenRow& row = GetParam();
    // Only the classification is checked here; the token fields are checked separately below.
    EXPECT_EQ(ReadTokenReply(row.status, row.body).answer, row.answer);
}

// The rows show the JSON error field decides, whatever the status: an error in a 200 still reads
// as Pending, and invalid_grant is Refused. A 200 without access_token is Failed, a body that is
// not JSON is Failed, and an unlisted error such as invalid_client is Failed.
INSTANTIATE_TEST_SUITE_P(
    Answers, TokenReplyTest,
    ::testing::Values(
        TokenRow{"granted", 200, R"({"access_token":"a","refresh_token":"r","expires_in":3600})",
                 TokenAnswer::Granted},
        // Pending comes as HTTP 400 with a JSON body: never a failure.
        TokenRow{"pending_400", 400, R"({"error":"authorization_pending"})", TokenAnswer::Pending},
        TokenRow{"slow_down", 400, R"({"error":"slow_down"})", TokenAnswer::SlowDown},
        TokenRow{"declined", 400, R"({"error":"authorization_declined"})", TokenAnswer::Declined},
        TokenRow{"expired", 400, R"({"error":"expired_token"})", TokenAnswer::Expired},
        TokenRow{"bad_code", 400, R"({"error":"bad_verification_code"})", TokenAnswer::BadCode},
        TokenRow{"revoked_refresh", 400,
                 R"({"error":"invalid_grant","error_description":"AADSTS70000"})",
                 TokenAnswer::Refused},
        TokenRow{"ok_without_token", 200, R"({"token_type":"Bearer"})", TokenAnswer::Failed},
        TokenRow{"html_page", 502, "<html>Bad Gateway</html>", TokenAnswer::Failed},
        TokenRow{"error_with_200", 200, R"({"error":"authorization_pending"})",
                 TokenAnswer::Pending},
        TokenRow{"other_error", 400, R"({"error":"invalid_client"})", TokenAnswer::Failed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TokenReplyTest, GrantedKeepsBothTokensAndTheLifetime) {
    TokenReply reply =
        ReadTokenReply(200, R"({"access_token":"a1","refresh_token":"r1","expires_in":3599})");
    EXPECT_EQ(reply.accessToken, "a1");
    EXPECT_EQ(reply.refreshToken, "r1");
    // expires_in is kept exactly as given, 3599, with nothing rounded or taken off.
    EXPECT_EQ(reply.expiresIn, 3599);
}

struct XErrRow {
    std::uint64_t xerr;
    const char* says;  // a piece of what the player is told
};

class XboxErrorTest : public ::testing::TestWithParam<XErrRow> {};

TEST_P(XboxErrorTest, A401WithXErrBecomesThePlayersMessage) {
    const XErrRow& row = GetParam();
    // The body mimics a 401 answer with XErr as a bare JSON number. The test checks that the
    // number reads back exactly and that the reply fails with a message holding the fragment. It
    // also checks that XboxErrorText alone yields the same message, so the text depends only on
    // the number.
    const std::string body = R"({"Identity":"0","XErr":)" + std::to_string(row.xerr) +
                             R"(,"Message":"","Redirect":"https://start.ui.xboxlive.com/x"})";
    EXPECT_EQ(ReadXboxErrorNumber(body), row.xerr);
    auto reply = ReadXboxReply(401, body);
    ASSERT_FALSE(reply.Ok());
    EXPECT_NE(reply.GetError().message.find(row.says), std::string::npos)
        << reply.GetError().message;
    EXPECT_EQ(XboxErrorText(row.xerr), reply.GetError().message);
}

// Each listed number maps to its own message; the last row, the largest std::uint64_t, stands for
// an unknown number, whose message carries the number in decimal.
INSTANTIATE_TEST_SUITE_P(
    ResearchTable, XboxErrorTest,
    ::testing::Values(XErrRow{2148916233ULL, "还没有 Xbox 个人资料"},
                      XErrRow{2148916235ULL, "国家或地区不能使用 Xbox Live"},
                      XErrRow{2148916236ULL, "成人验证"}, XErrRow{2148916237ULL, "游戏时间已用完"},
                      XErrRow{2148916238ULL, "加入微软家庭组"}, XErrRow{2148916227ULL, "封禁"},
                      XErrRow{2148916229ULL, "不允许这个账号在线游戏"},
                      XErrRow{2148916234ULL, "服务条款"},
                      // Unknown numbers are still read whole, beyond 32 and 53 bits.
                      XErrRow{18446744073709551615ULL, "18446744073709551615"}),
    [](const auto& info) { return std::to_string(info.param.xerr); });

// A 200 reply needs both Token and the first xui entry's uhs; a reply lacking uhs, or a 400 with
// an empty body, is an error.
TEST(XboxReplyTest, ReadsTokenAndUserHashAndRefusesMissingOnes) {
    auto good = ReadXboxReply(
        200,
        R"({"IssueInstant":"2026-12-17T10:00:00.1234567Z","Token":"t","DisplayClaims":{"xui":[{"uhs":"u"}]}})");
    ASSERT_TRUE(good.Ok());
    EXPECT_EQ(good.Value().token, "t");
    EXPECT_EQ(good.Value().userHash, "u");
    EXPECT_FALSE(ReadXboxReply(200, R"({"Token":"t"})").Ok());
    EXPECT_FALSE(ReadXboxReply(400, "").Ok());
    // XErr is also accepted as a numeric string, while a negative or fractional number yields no
    // value at all.
    EXPECT_EQ(ReadXboxErrorNumber(R"({"XErr":"2148916233"})"), 2148916233ULL);
    EXPECT_EQ(ReadXboxErrorNumber(R"({"XErr":-1})"), std::nullopt);
    EXPECT_EQ(ReadXboxErrorNumber(R"({"XErr":1.5})"), std::nullopt);
}

TEST(MinecraftReplyTest, LoginProfileAndEntitlements) {
    // A 403 on the Minecraft login becomes the fixed kMinecraftAppNotAllowedText, whatever
    // errorMessage the body carries.
    auto refused = ReadMinecraftLoginReply(403, R"({"errorMessage":"Invalid app registration"})");
    ASSERT_FALSE(refused.Ok());
    EXPECT_EQ(refused.GetError().message, kMinecraftAppNotAllowedText);
    auto login = ReadMinecraftLoginReply(200, R"({"access_token":"mc","expires_in":86400})");
    ASSERT_TRUE(login.Ok());
    EXPECT_EQ(login.Value().expiresIn, 86400);

    // missing is an out-parameter rewritten on every call: the 404 sets NotFound and the following
    // 500 puts it back to Other. A caller can therefore tell a missing profile from any other
    // failure.
    ProfileMissing missing = ProfileMissing::Other;
    EXPECT_FALSE(ReadMinecraftProfileReply(404, R"({"error":"NOT_FOUND"})", &missing).Ok());
    EXPECT_EQ(missing, ProfileMissing::NotFound);
    EXPECT_FALSE(ReadMinecraftProfileReply(500, "", &missing).Ok());
    EXPECT_EQ(missing, ProfileMissing::Other);
    // The out-parameter can be left off when the caller does not need it.
    auto profile = ReadMinecraftProfileReply(200, R"({"id":"abc","name":"P"})");
    ASSERT_TRUE(profile.Ok());
    EXPECT_EQ(profile.Value().name, "P");

    // Ownership means an item named game_minecraft or product_minecraft; a non-200 status counts
    // as not owning even when such an item is listed.
    EXPECT_TRUE(EntitlementsOwnTheGame(200, R"({"items":[{"name":"game_minecraft"}]})"));
    EXPECT_TRUE(EntitlementsOwnTheGame(200, R"({"items":[{"name":"product_minecraft"}]})"));
    EXPECT_FALSE(EntitlementsOwnTheGame(200, R"({"items":[{"name":"game_dungeons"}]})"));
    EXPECT_FALSE(EntitlementsOwnTheGame(200, R"({"items":[]})"));
    EXPECT_FALSE(EntitlementsOwnTheGame(500, R"({"items":[{"name":"game_minecraft"}]})"));
}

TEST(DeviceCodeReplyTest, ReadsTheCodeAndRefusesWhatLacksOne) {
    auto code = ReadDeviceCodeReply(
        200,
        R"({"device_code":"d","user_code":"ABCD","verification_uri":"https://www.microsoft.com/link","expires_in":900,"interval":5,"message":"m"})");
    ASSERT_TRUE(code.Ok());
    EXPECT_EQ(code.Value().userCode, "ABCD");
    EXPECT_EQ(code.Value().interval, 5);
    EXPECT_EQ(code.Value().expiresIn, 900);
    // A reply with device_code alone is refused, while the odd reply below shows that device_code,
    // user_code and verification_uri suffice without expires_in.
    EXPECT_FALSE(ReadDeviceCodeReply(200, R"({"device_code":"d"})").Ok());
    auto refused = ReadDeviceCodeReply(
        400, R"({"error":"invalid_client","error_description":"not enabled for consumers"})");
    ASSERT_FALSE(refused.Ok());
    // A 400's error_description reaches the described error text.
    EXPECT_NE(refused.GetError().Describe().find("not enabled for consumers"), std::string::npos);
    // A missing or absurd interval falls back to the service's default.
    auto odd = ReadDeviceCodeReply(
        200, R"({"device_code":"d","user_code":"A","verification_uri":"u","interval":-3})");
    ASSERT_TRUE(odd.Ok());
    EXPECT_EQ(odd.Value().interval, 5);
}

TEST(JwtClaimTest, ReadsAClaimOfTheUnpaddedBase64UrlPayload) {
    // {"xuid":"2535400000000042","n":12} as Base64url without its padding.
    EXPECT_EQ(
        JwtClaim("eyJhbGciOiJub25lIn0.eyJ4dWlkIjoiMjUzNTQwMDAwMDAwMDA0MiIsIm4iOjEyfQ.sig", "xuid"),
        "2535400000000042");
    // A numeric claim comes back as its JSON text, here 12.
    EXPECT_EQ(
        JwtClaim("eyJhbGciOiJub25lIn0.eyJ4dWlkIjoiMjUzNTQwMDAwMDAwMDA0MiIsIm4iOjEyfQ.sig", "n"),
        "12");
    // {"xuid":"???"}: its "_" is Base64url's "/".
    EXPECT_EQ(JwtClaim("e30.eyJ4dWlkIjoiPz8_In0.s", "xuid"), "??\?");
    // Input without three dot-separated parts, or with a payload that does not decode, yields an
    // empty string rather than an error.
    EXPECT_EQ(JwtClaim("not a token", "xuid"), "");
    EXPECT_EQ(JwtClaim("a.b", "xuid"), "");
    EXPECT_EQ(JwtClaim("a.!!!.c", "xuid"), "");
}

}  // namespace
}  // namespace tavrin
