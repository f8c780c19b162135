/*
 * Keeps secrets by account name in two places: a map in memory and, where the build has one, the
 * system's key store. Storing fills the map first and then tries the system, so a refusal there
 * still leaves the secret readable until the program ends. Loading asks the map before the system,
 * and forgetting clears both. The mutex guards the map alone and is released before the system is
 * called, which may take long.
 */
#include "platform/keystore.hpp"

#include <map>
#include <mutex>

#ifdef _WIN32
#include <windows.h>
#include <wincred.h>
#elif defined(QZ_HAVE_LIBSECRET)
#include <libsecret/secret.h>
#endif

namespace qz::platform {

namespace {

std::mutex sessionMutex;
std::map<std::string, std::string>& session() {
    static std::map<std::string, std::string> s;
    return s;
}

#ifdef _WIN32
// The first call measures, the second fills. The length is passed explicitly, so no terminator is
// counted: the two bytes of "é" give n = 1. Empty text returns early because the call rejects a
// length of 0.
std::wstring wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}
std::wstring targetOf(const std::string& account) { return wide("QZ live site " + account); }
#elif defined(QZ_HAVE_LIBSECRET)
const SecretSchema* schema() {
    // Entries are found by this schema and the account attribute; the label given when storing is
    // only for display. The null name ends the attribute list.
    static const SecretSchema s = {"org.qz.LiveSite", SECRET_SCHEMA_NONE,
                                   {{"account", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                   0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s;
}
#endif

}  // namespace

bool storeSecret(const std::string& account, const std::string& secret, std::string& error) {
    {
        std::lock_guard<std::mutex> lock(sessionMutex);
        session()[account] = secret;
    }
#ifdef _WIN32
    std::wstring target = targetOf(account);
    CREDENTIALW cred{};
    cred.Type = CRED_TYPE_GENERIC;
    cred.TargetName = target.data();
    // The blob is stored without a terminator, so loadSecret must rebuild the string from this
    // size.
    cred.CredentialBlobSize = static_cast<DWORD>(secret.size());
    cred.CredentialBlob = reinterpret_cast<LPBYTE>(const_cast<char*>(secret.data()));
    cred.Persist = CRED_PERSIST_LOCAL_MACHINE;
    if (CredWriteW(&cred, 0)) return true;
    error = "the credential manager refused it (error " + std::to_string(GetLastError()) + ")";
    return false;
#elif defined(QZ_HAVE_LIBSECRET)
    GError* e = nullptr;
    gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, ("QZ live site " + account).c_str(),
                                             secret.c_str(), nullptr, &e, "account", account.c_str(), nullptr);
    if (ok) return true;
    error = e && e->message ? e->message : "the key store did not answer";
    if (e) g_error_free(e);
    return false;
#else
    error = "this system has no key store";
    return false;
#endif
}

std::optional<std::string> loadSecret(const std::string& account) {
    {
        std::lock_guard<std::mutex> lock(sessionMutex);
        auto it = session().find(account);
        // The session's value wins, so a secret the system refused to replace does not come back
        // in its old form.
        if (it != session().end()) return it->second;
    }
#ifdef _WIN32
    PCREDENTIALW cred = nullptr;
    if (!CredReadW(targetOf(account).c_str(), CRED_TYPE_GENERIC, 0, &cred)) return std::nullopt;
    std::string out(reinterpret_cast<const char*>(cred->CredentialBlob), cred->CredentialBlobSize);
    CredFree(cred);
    return out;
#elif defined(QZ_HAVE_LIBSECRET)
    GError* e = nullptr;
    gchar* found = secret_password_lookup_sync(schema(), nullptr, &e, "account", account.c_str(), nullptr);
    if (e) g_error_free(e);
    // Null means either no entry or a failed lookup; both are reported as no secret.
    if (!found) return std::nullopt;
    std::string out = found;
    secret_password_free(found);
    return out;
#else
    return std::nullopt;
#endif
}

void forgetSecret(const std::string& account) {
    {
        std::lock_guard<std::mutex> lock(sessionMutex);
        session().erase(account);
    }
#ifdef _WIN32
    CredDeleteW(targetOf(account).c_str(), CRED_TYPE_GENERIC, 0);
#elif defined(QZ_HAVE_LIBSECRET)
    GError* e = nullptr;
    secret_password_clear_sync(schema(), nullptr, &e, "account", account.c_str(), nullptr);
    if (e) g_error_free(e);
#endif
}

}  // namespace qz::platform
