// The system's key store, for the secrets the program must not write into its settings (the
// password of the web server the live site uploads to): the Secret Service (libsecret) on Linux,
// the Windows credential manager on Windows. Where neither answers (no keyring daemon, a
// headless machine), the secret lives in memory for the session and the caller says so.
#pragma once

#include <optional>
#include <string>

namespace qz::platform {

// Stores the secret of `account` (e.g. "sftp://web.example.org/var/www/ scrutineer"). True when
// the system's store took it; false (with `error`) when only the session keeps it.
bool storeSecret(const std::string& account, const std::string& secret, std::string& error);
// The secret of `account`: the session's, else the system store's; none when neither has one.
std::optional<std::string> loadSecret(const std::string& account);
// Forgets it in the session and in the system's store.
void forgetSecret(const std::string& account);

}  // namespace qz::platform
