/*
 * Builds the texts that start the idle launcher with a session. These are its Exec command line,
 * and the autostart desktop entry and systemd drop-in that carry that line. For desktops that read
 * no autostart entries, it gives a hint naming where a compositor's own configuration starts the
 * launcher. Each function only returns text.
 */
#include "startup/idle/idle_autostart.h"

namespace {

// The desktop entry's Exec key quotes an argument that holds a blank or
// one of its reserved characters, escaping '"', '`', '$' and '\\' inside.
std::string execArgument(std::string_view argument)
{
    // An argument with none of these characters goes unquoted. Otherwise `/opt/my app/lumero32`
    // becomes `"/opt/my app/lumero32"`, and `a$b` becomes `"a\$b"`.
    if (argument.find_first_of(" \t\n\"'\\><~|&;$*?#()`") == std::string_view::npos)
        return std::string(argument);
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

} // namespace

std::string IdleExecLine(std::string_view program, std::optional<uint32_t> afterSeconds)
{
    // Only the program is quoted: `lumero32` with 300 seconds gives `lumero32 --idle --after 300`.
    return execArgument(program) + " --idle" + (afterSeconds ? " --after " + std::to_string(*afterSeconds) : "");
}

std::string IdleUnitDropIn(std::string_view execLine)
{
    // An empty ExecStart first: a service may have one command only.
    return "[Service]\nExecStart=\nExecStart=" + std::string(execLine) + "\n";
}

std::string IdleAutostartEntry(std::string_view execLine)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Lumero32 idle launcher\n"
           "Comment=Starts the Lumero32 screen saver after the user has been idle\n"
           "Exec="
        + std::string(execLine)
        + "\n"
          "Icon=lumero32\n"
          "Terminal=false\n"
          "NoDisplay=true\n"
          "X-GNOME-HiddenUnderSystemd=true\n"
          "X-systemd-skip=true\n"
          "Hidden=false\n";
}

bool DesktopRunsAutostart(std::string_view currentDesktop)
{
    static constexpr std::string_view Desktops[] = { "GNOME", "KDE", "XFCE", "MATE", "LXQt", "LXDE", "X-Cinnamon",
        "Cinnamon", "Budgie", "Unity", "Pantheon", "Deepin", "Enlightenment", "Razor", "ROX", "TDE", "EDE" };
    // Each name between ':' is compared exactly and with case: "ubuntu:GNOME" matches on its
    // second name, while "gnome" and an empty value never match.
    while (!currentDesktop.empty()) {
        const size_t colon = currentDesktop.find(':');
        const std::string_view name = currentDesktop.substr(0, colon);
        for (std::string_view desktop : Desktops)
            if (name == desktop)
                return true;
        if (colon == std::string_view::npos)
            break;
        currentDesktop.remove_prefix(colon + 1);
    }
    return false;
}

std::string CompositorStartHint(std::string_view currentDesktop, std::string_view execLine)
{
    const std::string command(execLine);
    // These are substring tests, with Hyprland tested first; any other desktop gets the general
    // hint.
    if (currentDesktop.find("Hyprland") != std::string_view::npos)
        return "add 'exec-once = " + command + "' to ~/.config/hypr/hyprland.conf";
    if (currentDesktop.find("sway") != std::string_view::npos)
        return "add 'exec " + command + "' to sway's configuration (~/.config/sway/config)";
    return "start '" + command + "' from the compositor's own autostart";
}
