/*
 * Loads libcurl on first use, binds the functions listed in CurlLibrary into one process-wide
 * table, and runs libcurl's global set-up. LoadCurlLibrary guards this with call_once, so threads
 * that ask at the same time wait for a single attempt and all see its result. Curl() returns the
 * table, whose pointers may be used only after LoadCurlLibrary has returned true.
 */
#include "platform/linux/CurlLibrary.h"

#include "platform/SystemLibrary.h"

#include <mutex>

namespace tavrin::detail {
namespace {

CurlLibrary g_curl;

}  // namespace

bool LoadCurlLibrary() {
    static std::once_flag once;
    // The outcome of the single attempt; a failed attempt is never retried while the process runs.
    static bool ready = false;
    std::call_once(once, [] {
        // The library stays loaded after `library` goes out of scope, so the bound addresses stay
        // valid.
        Result<SystemLibrary> library = SystemLibrary::Load("libcurl.so.4");
        if (!library) {
            return;
        }
        const SystemLibrary& lib = library.Value();
        CurlLibrary& c = g_curl;
        // && stops at the first missing symbol, leaving the later pointers null and `ready` false.
        const bool bound =
            lib.Bind("curl_global_init", c.globalInit).Ok() && lib.Bind("curl_free", c.free).Ok() &&
            lib.Bind("curl_easy_init", c.easyInit).Ok() &&
            lib.Bind("curl_easy_cleanup", c.easyCleanup).Ok() &&
            lib.Bind("curl_easy_setopt", c.easySetopt).Ok() &&
            lib.Bind("curl_easy_getinfo", c.easyGetinfo).Ok() &&
            lib.Bind("curl_easy_perform", c.easyPerform).Ok() &&
            lib.Bind("curl_slist_append", c.slistAppend).Ok() &&
            lib.Bind("curl_slist_free_all", c.slistFreeAll).Ok() &&
            lib.Bind("curl_url", c.url).Ok() && lib.Bind("curl_url_cleanup", c.urlCleanup).Ok() &&
            lib.Bind("curl_url_get", c.urlGet).Ok() && lib.Bind("curl_url_set", c.urlSet).Ok() &&
            lib.Bind("curl_multi_init", c.multiInit).Ok() &&
            lib.Bind("curl_multi_cleanup", c.multiCleanup).Ok() &&
            lib.Bind("curl_multi_setopt", c.multiSetopt).Ok() &&
            lib.Bind("curl_multi_add_handle", c.multiAdd).Ok() &&
            lib.Bind("curl_multi_remove_handle", c.multiRemove).Ok() &&
            lib.Bind("curl_multi_perform", c.multiPerform).Ok() &&
            lib.Bind("curl_multi_poll", c.multiPoll).Ok() &&
            lib.Bind("curl_multi_info_read", c.multiInfoRead).Ok();
        // Global set-up runs only once every function is bound; if it fails, the library counts as
        // unavailable too.
        ready = bound && c.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    });
    return ready;
}

const CurlLibrary& Curl() {
    return g_curl;
}

}  // namespace tavrin::detail
