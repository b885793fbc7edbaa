/*
 * Keeps the launch's player record behind one mutex. Each setter takes the lock and writes its
 * fields, and Snapshot copies the whole record under the same lock, so a reader sees either all of
 * a change or none of it.
 */
#include "account/LaunchSession.h"

#include <utility>

#include "account/OfflinePlayer.h"

namespace tavrin {

LaunchSessionValues LaunchSession::Snapshot() const {
    std::lock_guard lock(m_mutex);
    return m_values;
}

// Replaces name, id and token and drops the Microsoft and offline marks, but keeps userProperties.
// Properties set for an earlier login therefore stay until SetUserProperties replaces them or
// ClearIdentity empties them.
void LaunchSession::SetProfile(std::string playerName, std::string uuid, std::string accessToken) {
    std::lock_guard lock(m_mutex);
    m_values.playerName = std::move(playerName);
    m_values.uuid = std::move(uuid);
    m_values.accessToken = std::move(accessToken);
    m_values.userType.clear();
    m_values.xuid.clear();
    m_values.offline = false;
}

void LaunchSession::SetMicrosoftProfile(std::string playerName, std::string uuid,
                                        std::string accessToken, std::string xuid) {
    std::lock_guard lock(m_mutex);
    // Starts from an empty record, so user properties of an earlier login do not survive.
    m_values = LaunchSessionValues{};
    m_values.playerName = std::move(playerName);
    m_values.uuid = std::move(uuid);
    m_values.accessToken = std::move(accessToken);
    m_values.userType = kUserTypeMicrosoft;
    m_values.xuid = std::move(xuid);
}

void LaunchSession::SetOfflineProfile(std::string playerName, std::string uuid,
                                      std::string accessToken) {
    std::lock_guard lock(m_mutex);
    m_values = LaunchSessionValues{};
    m_values.playerName = std::move(playerName);
    m_values.uuid = std::move(uuid);
    m_values.accessToken = std::move(accessToken);
    m_values.offline = true;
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
