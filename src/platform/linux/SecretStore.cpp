/*
 * Stores, looks up and clears passwords in the desktop's secret service through libsecret, keyed
 * by a service and an account name under one schema. Secret loads libsecret once per process on
 * first use and binds the five functions the store calls; each public method first checks that
 * result and returns its error if loading or binding failed. Each method copies its string_view
 * arguments into std::string so they are NUL-terminated for the C varargs calls, and StoreError
 * turns a GError into an Error and frees it.
 */
#include "platform/SecretStore.h"

#include <libsecret/secret.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/SystemLibrary.h"

namespace tavrin {
namespace {

// libsecret, loaded by the first use of the store: the window starts without it and the
// GIO, D-Bus and crypto libraries it brings in. GLib's own functions come from the same
// handle (libsecret needs GLib).
struct SecretLibrary {
    decltype(&::g_error_free) errorFree = nullptr;
    decltype(&::secret_password_clear_sync) clearSync = nullptr;
    decltype(&::secret_password_free) passwordFree = nullptr;
    decltype(&::secret_password_lookup_sync) lookupSync = nullptr;
    decltype(&::secret_password_store_sync) storeSync = nullptr;
};

// The loaded library, or the reason it cannot be used (loaded and bound once per process).
const Result<SecretLibrary>& Secret() {
    // call_once makes concurrent first callers wait for the single load; later calls just return
    // the stored result.
    static std::once_flag once;
    static Result<SecretLibrary> loaded = MakeError("secret service unavailable");
    std::call_once(once, [] {
        Result<SystemLibrary> library = SystemLibrary::Load("libsecret-1.so.0");
        if (!library) {
            loaded = library.GetError();
            return;
        }
        const SystemLibrary& lib = library.Value();
        SecretLibrary secret;
        // All five binds run while the list is built; the loop then keeps the error of the first
        // failed one in list order, and the functions are published only when none failed.
        for (Result<void> bound : {lib.Bind("g_error_free", secret.errorFree),
                                   lib.Bind("secret_password_clear_sync", secret.clearSync),
                                   lib.Bind("secret_password_free", secret.passwordFree),
                                   lib.Bind("secret_password_lookup_sync", secret.lookupSync),
                                   lib.Bind("secret_password_store_sync", secret.storeSync)}) {
            if (!bound) {
                loaded = bound.GetError();
                return;
            }
        }
        loaded = secret;
    });
    return loaded;
}

// Entries of this launcher: one per authentication service and account.
const SecretSchema* LauncherSchema() {
    // The attribute list ends with a null name; the 0 and the seven nullptrs after it fill the
    // schema's reserved members.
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

// These deleters call Secret().Value() without a check; they are used only after a method has
// confirmed that the library loaded.
struct ErrorDeleter {
    void operator()(GError* error) const { Secret().Value().errorFree(error); }
};
struct SecretDeleter {
    // libsecret's own free wipes the memory first.
    void operator()(gchar* secret) const { Secret().Value().passwordFree(secret); }
};

// Takes ownership of raw, which may be null when a call failed without setting an error, and then
// falls back to a generic message.
Error StoreError(const char* what, GError* raw) {
    std::unique_ptr<GError, ErrorDeleter> error(raw);
    return MakeError(what, error && error->message ? error->message : "secret service unavailable");
}

}  // namespace

Result<void> SecretStore::Store(std::string_view service, std::string_view account,
                                std::string_view secret, std::string_view label) {
    const Result<SecretLibrary>& library = Secret();
    if (!library) {
        return library.GetError();
    }
    std::string serviceText(service), accountText(account), labelText(label);
    std::string secretText(secret);
    GError* error = nullptr;
    // The nullptr before &error is the cancellable; the final nullptr ends the attribute
    // name/value pairs so the varargs call knows where they stop.
    gboolean stored = library.Value().storeSync(
        LauncherSchema(), SECRET_COLLECTION_DEFAULT, labelText.c_str(), secretText.c_str(), nullptr,
        &error, "service", serviceText.c_str(), "account", accountText.c_str(), nullptr);
    // The copy of the secret is not needed any longer; overwrite it before it is freed.
    std::fill(secretText.begin(), secretText.end(), '\0');
    // A false return without a GError still counts as failure, reported with the generic message.
    if (!stored || error != nullptr) {
        return StoreError("Could not store the secret", error);
    }
    return {};
}

Result<std::optional<std::string>> SecretStore::Lookup(std::string_view service,
                                                       std::string_view account) {
    const Result<SecretLibrary>& library = Secret();
    if (!library) {
        return library.GetError();
    }
    std::string serviceText(service), accountText(account);
    GError* error = nullptr;
    std::unique_ptr<gchar, SecretDeleter> secret(
        library.Value().lookupSync(LauncherSchema(), nullptr, &error, "service",
                                   serviceText.c_str(), "account", accountText.c_str(), nullptr));
    // The error is checked before the result: a missing entry gives a null password with no error,
    // which becomes an empty optional rather than a failure.
    if (error != nullptr) {
        return StoreError("Could not look the secret up", error);
    }
    if (!secret) {
        return std::optional<std::string>();
    }
    // The text is copied out; SecretDeleter frees libsecret's copy when secret leaves scope.
    return std::optional<std::string>(std::string(secret.get()));
}

Result<void> SecretStore::Clear(std::string_view service, std::string_view account) {
    const Result<SecretLibrary>& library = Secret();
    if (!library) {
        return library.GetError();
    }
    std::string serviceText(service), accountText(account);
    GError* error = nullptr;
    // The returned flag is not checked, so clearing when no matching entry exists still succeeds;
    // only a GError makes the call fail.
    library.Value().clearSync(LauncherSchema(), nullptr, &error, "service", serviceText.c_str(),
                              "account", accountText.c_str(), nullptr);
    if (error != nullptr) {
        return StoreError("Could not clear the secret", error);
    }
    return {};
}

}  // namespace tavrin
