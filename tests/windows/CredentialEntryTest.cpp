// What the secret store leaves in the Credential Manager (read back with the system's own
// calls): one generic credential per pair, named after it, the secret's UTF-8 bytes, kept on
// this machine.
#include "platform/SecretStore.h"

#include <windows.h>
// wincred.h needs the types of windows.h.
#include <wincred.h>

#include <gtest/gtest.h>

#include <string>

namespace tavrin {
namespace {

// Holds the fields read back from the Credential Manager; `found` stays false, and the other
// fields keep their defaults, when no generic credential has that name.
struct Entry {
    bool found = false;
    DWORD type = 0;
    DWORD persist = 0;
    std::wstring userName;
    std::wstring comment;
    std::string blob;
};

Entry ReadEntry(const wchar_t* target) {
    Entry entry;
    CREDENTIALW* credential = nullptr;
    // Any failure of CredReadW, a missing entry included, returns the empty Entry.
    if (!CredReadW(target, CRED_TYPE_GENERIC, 0, &credential)) {
        return entry;
    }
    entry.found = true;
    entry.type = credential->Type;
    entry.persist = credential->Persist;
    entry.userName = credential->UserName != nullptr ? credential->UserName : L"";
    entry.comment = credential->Comment != nullptr ? credential->Comment : L"";
    // The blob is copied by its byte count rather than up to a NUL, so the secret's UTF-8 bytes
    // compare exactly.
    entry.blob.assign(reinterpret_cast<const char*>(credential->CredentialBlob),
                      credential->CredentialBlobSize);
    // CredFree releases the buffer CredReadW allocated, after every field has been copied out.
    CredFree(credential);
    return entry;
}

TEST(CredentialEntry, OneGenericCredentialNamedAfterThePair) {
    SecretStore store;
    ASSERT_TRUE(store.Store("https://auth.example", "玩家@example.com", "密码 pass", "标签").Ok());
    // The target name is "TavrinLauncher:", then the origin and the account joined by a colon;
    // this account has no colon, so it appears unchanged.
    Entry entry = ReadEntry(L"TavrinLauncher:https://auth.example:玩家@example.com");
    ASSERT_TRUE(entry.found);
    EXPECT_EQ(entry.type, static_cast<DWORD>(CRED_TYPE_GENERIC));
    EXPECT_EQ(entry.persist, static_cast<DWORD>(CRED_PERSIST_LOCAL_MACHINE));
    EXPECT_EQ(entry.userName, L"玩家@example.com");
    EXPECT_EQ(entry.comment, L"标签");
    EXPECT_EQ(entry.blob, "密码 pass");

    // The entry itself must go from the system's store, not just from the SecretStore's view of
    // it.
    ASSERT_TRUE(store.Clear("https://auth.example", "玩家@example.com").Ok());
    EXPECT_FALSE(ReadEntry(L"TavrinLauncher:https://auth.example:玩家@example.com").found);
}

TEST(CredentialEntry, ColonsInTheAccountNeverJoinTwoPairs) {
    // Without the account's colon written out, both pairs would share one name.
    SecretStore store;
    ASSERT_TRUE(store.Store("https://a.example:8443", "x", "first", "t").Ok());
    ASSERT_TRUE(store.Store("https://a.example", "8443:x", "second", "t").Ok());
    EXPECT_EQ(store.Lookup("https://a.example:8443", "x").Value(),
              std::optional<std::string>("first"));
    EXPECT_EQ(store.Lookup("https://a.example", "8443:x").Value(),
              std::optional<std::string>("second"));
    // This is the second pair's name, with its account "8443:x" written as "8443%3Ax".
    EXPECT_TRUE(ReadEntry(L"TavrinLauncher:https://a.example:8443%3Ax").found);
    EXPECT_TRUE(store.Clear("https://a.example:8443", "x").Ok());
    EXPECT_TRUE(store.Clear("https://a.example", "8443:x").Ok());
}

TEST(CredentialEntry, ASecretTooLargeForTheStoreIsRefusedAndNothingIsKept) {
    SecretStore store;
    ASSERT_TRUE(store.Store("https://big.example", "a@example.com", "old", "t").Ok());
    // One byte more than CRED_MAX_CREDENTIAL_BLOB_SIZE, the largest blob the Credential Manager
    // accepts.
    Result<void> stored = store.Store("https://big.example", "a@example.com",
                                      std::string(CRED_MAX_CREDENTIAL_BLOB_SIZE + 1, 'x'), "t");
    ASSERT_FALSE(stored.Ok());
    // The refusal carries a description that is not empty.
    EXPECT_FALSE(stored.GetError().Describe().empty());
    // The earlier secret stays as it was.
    EXPECT_EQ(store.Lookup("https://big.example", "a@example.com").Value(),
              std::optional<std::string>("old"));
    // Removes the entry so it does not stay in this machine's Credential Manager after the test.
    EXPECT_TRUE(store.Clear("https://big.example", "a@example.com").Ok());
}

}  // namespace
}  // namespace tavrin
