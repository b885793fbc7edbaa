#include "launch/SecretMask.h"

#include <algorithm>
#include <utility>

namespace tavrin {

SecretMask::SecretMask(std::vector<std::string> secrets) {
    std::erase_if(secrets, [](const std::string& secret) { return secret.empty(); });
    std::sort(secrets.begin(), secrets.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() > b.size() : a < b;
    });
    secrets.erase(std::unique(secrets.begin(), secrets.end()), secrets.end());
    m_secrets = std::move(secrets);
}

std::string SecretMask::Apply(std::string_view line) const {
    if (m_secrets.empty()) {
        return std::string(line);
    }
    // Where each secret next occurs at or after `from`; searched again only once `from` has
    // passed it, so a long line costs one pass per secret.
    std::vector<std::size_t> next(m_secrets.size());
    for (std::size_t i = 0; i < m_secrets.size(); ++i) {
        next[i] = line.find(m_secrets[i]);
    }
    std::string masked;
    masked.reserve(line.size());
    std::size_t from = 0;
    for (;;) {
        std::size_t best = m_secrets.size();
        for (std::size_t i = 0; i < m_secrets.size(); ++i) {
            if (next[i] < from) {
                next[i] = line.find(m_secrets[i], from);
            }
            // Secrets are longest first: on a tie the earlier (longer) one stays chosen.
            if (next[i] != std::string_view::npos &&
                (best == m_secrets.size() || next[i] < next[best])) {
                best = i;
            }
        }
        if (best == m_secrets.size()) {
            break;
        }
        masked.append(line.substr(from, next[best] - from));
        masked.append(kSecretMaskText);
        from = next[best] + m_secrets[best].size();
    }
    masked.append(line.substr(from));
    return masked;
}

std::string MaskSecrets(std::string_view line, const std::vector<std::string>& secrets) {
    return SecretMask(secrets).Apply(line);
}

}  // namespace tavrin
