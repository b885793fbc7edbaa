#include "platform/SecretStore.h"

#include <windows.h>
// wincred.h needs the types of windows.h.
#include <wincred.h>

#include <memory>
#include <mutex>
#include <string>

#include "platform/SystemLibrary.h"
#include "platform/windows/WideText.h"

namespace tavrin {
namespace {

// The Credential Manager's functions, from advapi32 loaded by the first use of the store: the
// commands that need no secret start without it.
struct CredentialLibrary {
    decltype(&::CredWriteW) write = nullptr;
    decltype(&::CredReadW) read = nullptr;
    decltype(&::CredDeleteW) remove = nullptr;
    decltype(&::CredFree) free = nullptr;
};

const Result<CredentialLibrary>& Credentials() {
    static std::once_flag once;
    static Result<CredentialLibrary> loaded = MakeError("Credential Manager unavailable");
    std::call_once(once, [] {
        Result<SystemLibrary> library = SystemLibrary::Load("advapi32.dll");
        if (!library) {
            loaded = library.GetError();
            return;
        }
        const SystemLibrary& lib = library.Value();
        CredentialLibrary credentials;
        for (Result<void> bound :
             {lib.Bind("CredWriteW", credentials.write), lib.Bind("CredReadW", credentials.read),
              lib.Bind("CredDeleteW", credentials.remove),
              lib.Bind("CredFree", credentials.free)}) {
            if (!bound) {
                loaded = bound.GetError();
                return;
            }
        }
        loaded = credentials;
    });
    return loaded;
}

// The entry's name in the Credential Manager: "TavrinLauncher:<service>:<account>". The
// account's own "%" and ":" are written as %25 and %3A, so the last colon always separates
// the two parts and no two pairs share a name; an e-mail address reads as it is.
std::wstring TargetName(std::string_view service, std::string_view account) {
    std::string target = "TavrinLauncher:";
    target += service;
    target += ':';
    for (char c : account) {
        if (c == '%') {
            target += "%25";
        } else if (c == ':') {
            target += "%3A";
        } else {
            target += c;
        }
    }
    return windows::Utf8ToWide(target);
}

struct CredentialDeleter {
    void operator()(CREDENTIALW* credential) const {
        // The secret leaves no copy behind in the freed memory.
        if (credential->CredentialBlob != nullptr) {
            SecureZeroMemory(credential->CredentialBlob, credential->CredentialBlobSize);
        }
        Credentials().Value().free(credential);
    }
};

Error StoreError(const char* what, DWORD code) {
    return MakeError(what, windows::SystemErrorText(code));
}

}  // namespace

Result<void> SecretStore::Store(std::string_view service, std::string_view account,
                                std::string_view secret, std::string_view label) {
    const Result<CredentialLibrary>& library = Credentials();
    if (!library) {
        return library.GetError();
    }
    if (secret.size() > CRED_MAX_CREDENTIAL_BLOB_SIZE) {
        return MakeError("Could not store the secret",
                         "longer than the Credential Manager's " +
                             std::to_string(CRED_MAX_CREDENTIAL_BLOB_SIZE) + " bytes");
    }
    std::wstring target = TargetName(service, account);
    std::wstring userName = windows::Utf8ToWide(account);
    std::wstring comment = windows::Utf8ToWide(label);
    // The secret is kept as its UTF-8 bytes, exactly as given.
    std::string blob(secret);
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = target.data();
    credential.Comment = comment.empty() ? nullptr : comment.data();
    credential.CredentialBlobSize = static_cast<DWORD>(blob.size());
    credential.CredentialBlob = blob.empty() ? nullptr : reinterpret_cast<BYTE*>(blob.data());
    // Kept for this user on this machine only, never carried to other machines by a roaming
    // profile.
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    credential.UserName = userName.empty() ? nullptr : userName.data();
    const BOOL written = library.Value().write(&credential, 0);
    const DWORD code = written ? ERROR_SUCCESS : GetLastError();
    SecureZeroMemory(blob.data(), blob.size());
    if (!written) {
        return StoreError("Could not store the secret", code);
    }
    return {};
}

Result<std::optional<std::string>> SecretStore::Lookup(std::string_view service,
                                                       std::string_view account) {
    const Result<CredentialLibrary>& library = Credentials();
    if (!library) {
        return library.GetError();
    }
    std::wstring target = TargetName(service, account);
    CREDENTIALW* raw = nullptr;
    if (!library.Value().read(target.c_str(), CRED_TYPE_GENERIC, 0, &raw)) {
        const DWORD code = GetLastError();
        if (code == ERROR_NOT_FOUND) {
            return std::optional<std::string>();
        }
        return StoreError("Could not look the secret up", code);
    }
    std::unique_ptr<CREDENTIALW, CredentialDeleter> credential(raw);
    std::string secret;
    if (credential->CredentialBlob != nullptr) {
        secret.assign(reinterpret_cast<const char*>(credential->CredentialBlob),
                      credential->CredentialBlobSize);
    }
    return std::optional<std::string>(std::move(secret));
}

Result<void> SecretStore::Clear(std::string_view service, std::string_view account) {
    const Result<CredentialLibrary>& library = Credentials();
    if (!library) {
        return library.GetError();
    }
    std::wstring target = TargetName(service, account);
    if (!library.Value().remove(target.c_str(), CRED_TYPE_GENERIC, 0)) {
        const DWORD code = GetLastError();
        if (code != ERROR_NOT_FOUND) {
            return StoreError("Could not clear the secret", code);
        }
    }
    return {};
}

}  // namespace tavrin
