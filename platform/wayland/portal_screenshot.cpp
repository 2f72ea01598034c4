/*
 * Takes a non-interactive screenshot through the desktop portal over the session bus and turns it
 * into a picture of the layout's bounds. PortalScreenshot first checks that there are outputs,
 * then opens the bus and asks the permission store whether screenshots are already granted. It
 * then calls screenshotUri, which asks for the shot and waits for the portal's Response signal on
 * a GLib main context of its own. The returned file URI becomes a path; the file is decoded,
 * deleted and resampled through ComposeLayoutPicture. One deadline, set at the start, bounds every
 * D-Bus call and the wait, and each gets whatever time is left.
 */
#include "platform/wayland/portal_screenshot.h"

#include "platform/gio/session_bus.h"
#include "platform/wayland/desktop_wallpaper.h"
#include "platform/wayland/wallpaper_source.h"

#include <gio/gio.h>

#include <algorithm>
#include <memory>
#include <unistd.h>

namespace platform::wayland {

namespace {

    using Clock = std::chrono::steady_clock;

    constexpr const char* PortalName = "org.freedesktop.portal.Desktop";
    constexpr const char* PortalPath = "/org/freedesktop/portal/desktop";
    // The app ids the portal knows a program started outside a sandbox by:
    // none, or its systemd scope's ("app-lumero32-….scope").
    constexpr const char* OurAppIds[] = { "", "lumero32" };

    struct VariantRelease {
        void operator()(GVariant* value) const { g_variant_unref(value); }
    };
    using Variant = std::unique_ptr<GVariant, VariantRelease>;

    int remainingMs(Clock::time_point deadline)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // Never below 1 ms, so a deadline that has passed still gives the call a positive timeout
        // rather than a negative one, which GDBus reads as its default timeout.
        return int(std::max<long long>(left, 1));
    }

    bool permitted(GDBusConnection* bus, Clock::time_point deadline, std::string& why)
    {
        GError* error = nullptr;
        Variant answer(g_dbus_connection_call_sync(bus, "org.freedesktop.impl.portal.PermissionStore",
            "/org/freedesktop/impl/portal/PermissionStore", "org.freedesktop.impl.portal.PermissionStore", "Lookup",
            g_variant_new("(ss)", "screenshot", "screenshot"), G_VARIANT_TYPE("(a{sas}v)"), G_DBUS_CALL_FLAGS_NONE,
            remainingMs(deadline), nullptr, &error));
        if (!answer) {
            why = std::string("the portal's permission store has no screenshot permission: ")
                + (error ? error->message : "");
            g_clear_error(&error);
            return false;
        }
        // The first child of the (a{sas}v) answer is the table that maps each app id to its
        // granted permission strings.
        Variant permissions(g_variant_get_child_value(answer.get(), 0));
        for (const char* appId : OurAppIds) {
            const gchar** granted = nullptr;
            if (g_variant_lookup(permissions.get(), appId, "^a&s", &granted)) {
                // Only the first string counts: an app id with an empty list, or with anything but
                // "yes" first, is passed over. With "^a&s" only the array is newly allocated, so
                // freeing the array alone is enough.
                const bool yes = granted && granted[0] && g_str_equal(granted[0], "yes");
                g_free(granted);
                if (yes)
                    return true;
            }
        }
        why = "the user has not let this program take screenshots through the portal";
        return false;
    }

    struct Response {
        bool came = false;
        uint32_t code = 2;
        std::string uri;
    };

    void onResponse(
        GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters, gpointer data)
    {
        auto* response = static_cast<Response*>(data);
        GVariant* results = nullptr;
        // "@a{sv}" hands back a new reference to the results, which is released below; a code of 0
        // means the request succeeded.
        g_variant_get(parameters, "(u@a{sv})", &response->code, &results);
        const gchar* uri = nullptr;
        if (results && g_variant_lookup(results, "uri", "&s", &uri) && uri)
            response->uri = uri;
        if (results)
            g_variant_unref(results);
        response->came = true;
    }

    // Asks for the screenshot and waits for the portal's answer on a main
    // context of our own: the program's loop is not GLib's.
    std::optional<std::string> screenshotUri(GDBusConnection* bus, Clock::time_point deadline, std::string& why)
    {
        // The request path is built from the bus's unique name, without its leading ':' and with
        // '.' turned into '_', followed by the handle token. For example, the unique name :1.42
        // gives …/request/1_42/ and then the token built from the pid.
        std::string sender = g_dbus_connection_get_unique_name(bus) + 1;
        std::replace(sender.begin(), sender.end(), '.', '_');
        const std::string token = "lumero32_" + std::to_string(getpid());
        const std::string request = std::string(PortalPath) + "/request/" + sender + "/" + token;

        GMainContext* context = g_main_context_new();
        // Pushed as the thread default so that the signal subscription made next delivers its
        // callback on this context, which the loop below iterates.
        g_main_context_push_thread_default(context);
        Response response;
        // Subscribed before the call, so that a quick answer is not missed.
        const guint subscription = g_dbus_connection_signal_subscribe(bus, PortalName, "org.freedesktop.portal.Request",
            "Response", request.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &onResponse, &response, nullptr);
        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
        g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
        g_variant_builder_add(&options, "{sv}", "interactive", g_variant_new_boolean(FALSE));
        GError* error = nullptr;
        Variant handle(g_dbus_connection_call_sync(bus, PortalName, PortalPath, "org.freedesktop.portal.Screenshot",
            "Screenshot", g_variant_new("(sa{sv})", "", &options), G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE,
            remainingMs(deadline), nullptr, &error));
        if (!handle) {
            why = std::string("the portal does not take screenshots: ") + (error ? error->message : "");
            g_clear_error(&error);
        }
        // Each pass attaches a one-shot timeout for the time that is left, so an iteration wakes
        // either on the Response signal or at the deadline.
        while (handle && !response.came && Clock::now() < deadline) {
            GSource* timeout = g_timeout_source_new(guint(remainingMs(deadline)));
            g_source_set_callback(
                timeout, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr, nullptr);
            g_source_attach(timeout, context);
            g_main_context_iteration(context, TRUE);
            g_source_destroy(timeout);
            g_source_unref(timeout);
        }
        // Runs on every path, whether the call failed, timed out or was answered, so neither the
        // subscription nor the pushed context is left behind.
        g_dbus_connection_signal_unsubscribe(bus, subscription);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
        if (!handle)
            return std::nullopt;
        if (!response.came) {
            why = "the portal did not answer in time";
            return std::nullopt;
        }
        if (response.code != 0 || response.uri.empty()) {
            why = "the portal refused the screenshot";
            return std::nullopt;
        }
        return response.uri;
    }

} // namespace

std::optional<Surface> PortalScreenshot(
    const OutputLayout& layout, int32_t scale, std::chrono::milliseconds timeout, std::string& why)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    const TRect bounds = LayoutBounds(layout);
    if (bounds.isEmpty()) {
        why = "no output";
        return std::nullopt;
    }
    const gio::SessionBus bus = gio::OpenSessionBus(why);
    // When the bus cannot be opened, `why` is already filled; permitted() writes its own cause
    // when it returns false.
    if (!bus || !permitted(bus.get(), deadline, why))
        return std::nullopt;
    const std::optional<std::string> uri = screenshotUri(bus.get(), deadline, why);
    if (!uri)
        return std::nullopt;
    const std::optional<std::string> path = PathOfFileUri(*uri);
    if (!path) {
        why = "the portal's screenshot is not a local file: " + *uri;
        return std::nullopt;
    }
    std::optional<Surface> shot = DecodePictureFile(*path, OpaqueBlack, why);
    // Taken for us alone: nothing of it stays in the user's pictures.
    unlink(path->c_str());
    if (!shot)
        return std::nullopt;
    // The portal's picture is of the whole layout, in whatever pixels the
    // compositor composes it at.
    std::vector<OutputPicture> whole;
    // The whole shot is placed as one output that covers the bounds at `scale`, so
    // ComposeLayoutPicture resamples it to the bounds' size times scale. For example, a 3840 x
    // 2160 file for 1920 x 1080 bounds at scale 1 keeps every other pixel in each direction.
    whole.push_back({ OutputPlace { 0, "", bounds, scale }, std::move(*shot) });
    return ComposeLayoutPicture(whole, scale);
}

} // namespace platform::wayland
