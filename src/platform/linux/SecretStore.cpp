#include "platform/SecretStore.h"

#include <libsecret/secret.h>

#include <algorithm>
#include <memory>

namespace tavrin {
namespace {

// Entries of this launcher: one per authentication service and account.
const SecretSchema* LauncherSchema() {
    static const SecretSchema schema = {"org.tavrin.Launcher.Password",
                                        SECRET_SCHEMA_NONE,
                                        {
                                            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                        },
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

struct ErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};
struct SecretDeleter {
    void operator()(gchar* secret) const { secret_password_free(secret); }  // wipes the memory
};

Error StoreError(const char* what, GError* raw) {
    std::unique_ptr<GError, ErrorDeleter> error(raw);
    return MakeError(what, error && error->message ? error->message : "secret service unavailable");
}

}  // namespace

Result<void> SecretStore::Store(std::string_view service, std::string_view account,
                                std::string_view secret, std::string_view label) {
    std::string serviceText(service), accountText(account), labelText(label);
    std::string secretText(secret);
    GError* error = nullptr;
    gboolean stored = secret_password_store_sync(
        LauncherSchema(), SECRET_COLLECTION_DEFAULT, labelText.c_str(), secretText.c_str(), nullptr,
        &error, "service", serviceText.c_str(), "account", accountText.c_str(), nullptr);
    // The copy of the secret is not needed any longer; overwrite it before it is freed.
    std::fill(secretText.begin(), secretText.end(), '\0');
    if (!stored || error != nullptr) {
        return StoreError("Could not store the secret", error);
    }
    return {};
}

Result<std::optional<std::string>> SecretStore::Lookup(std::string_view service,
                                                       std::string_view account) {
    std::string serviceText(service), accountText(account);
    GError* error = nullptr;
    std::unique_ptr<gchar, SecretDeleter> secret(
        secret_password_lookup_sync(LauncherSchema(), nullptr, &error, "service",
                                    serviceText.c_str(), "account", accountText.c_str(), nullptr));
    if (error != nullptr) {
        return StoreError("Could not look the secret up", error);
    }
    if (!secret) {
        return std::optional<std::string>();
    }
    return std::optional<std::string>(std::string(secret.get()));
}

Result<void> SecretStore::Clear(std::string_view service, std::string_view account) {
    std::string serviceText(service), accountText(account);
    GError* error = nullptr;
    secret_password_clear_sync(LauncherSchema(), nullptr, &error, "service", serviceText.c_str(),
                               "account", accountText.c_str(), nullptr);
    if (error != nullptr) {
        return StoreError("Could not clear the secret", error);
    }
    return {};
}

}  // namespace tavrin
