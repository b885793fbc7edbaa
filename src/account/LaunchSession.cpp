#include "account/LaunchSession.h"

#include <utility>

namespace tavrin {

LaunchSessionValues LaunchSession::Snapshot() const {
    std::lock_guard lock(m_mutex);
    return m_values;
}

void LaunchSession::SetProfile(std::string playerName, std::string uuid, std::string accessToken) {
    std::lock_guard lock(m_mutex);
    m_values.playerName = std::move(playerName);
    m_values.uuid = std::move(uuid);
    m_values.accessToken = std::move(accessToken);
}

void LaunchSession::SetUserProperties(std::string userProperties) {
    std::lock_guard lock(m_mutex);
    m_values.userProperties = std::move(userProperties);
}

void LaunchSession::SetPlayerName(std::string playerName) {
    std::lock_guard lock(m_mutex);
    m_values.playerName = std::move(playerName);
}

void LaunchSession::ClearIdentity() {
    std::lock_guard lock(m_mutex);
    m_values = LaunchSessionValues{};
}

}  // namespace tavrin
