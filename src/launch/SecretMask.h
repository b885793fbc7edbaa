#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

// What a secret is replaced with in the game's output.
inline constexpr std::string_view kSecretMaskText = "********";

// Hides the secrets of one launch (the access token, the password) in the lines the game
// prints, before a line reaches the launch log, the screen or standard output.
//
// Every non-empty secret is masked, however short: a three-letter password masked in every
// line makes the output noisy, but a password shown in the clear cannot be taken back. Where
// two secrets overlap in a line, the one starting first wins, and of two starting at the same
// place the longer one, so a token never leaves a readable tail behind a shorter secret.
//
// Immutable after construction; Apply may be called from any thread.
class SecretMask {
  public:
    SecretMask() = default;
    explicit SecretMask(std::vector<std::string> secrets);

    // `line` with every occurrence of every secret replaced by kSecretMaskText.
    std::string Apply(std::string_view line) const;
    bool Empty() const { return m_secrets.empty(); }

  private:
    std::vector<std::string> m_secrets;  // non-empty, distinct, longest first
};

// MaskSecrets(line, secrets) == SecretMask(secrets).Apply(line).
std::string MaskSecrets(std::string_view line, const std::vector<std::string>& secrets);

}  // namespace tavrin
