#pragma once

// The options of the hosted role: what a daemon's settings program (the
// xscreensaver description file's parameters) passes after "--root", or after
// "--window-id ID", each overriding one setting of the settings file for
// this run.
//
//   --speed N            Speed (milliseconds per frame)
//   --size N             Size (pixels)
//   --cross, --reflection                 Action
//   --mode rgb|bmp|screen                 RGBorBmp
//   --bmp FILE           BackBmpFile
//   --sound, --no-sound                   WaveYesorNo
//   --wave FILE          WaveFile
//   --normal, --play                      Control
//   --stop-on-key, --no-stop-on-key, --stop-on-mouse-move,
//   --no-stop-on-mouse-move, --stop-on-mouse-click, --no-stop-on-mouse-click
//
// The numbers take the ranges of the dialog's scroll bars. A later option
// wins over an earlier one for the same setting. A
// "--window-id ID" among them names the host window (hosted_role.h).

#include "settings/settings_overrides.h"

#include <string>
#include <string_view>

struct HostedOptions {
    SettingsOverrides overrides;
    std::string error; // empty when every option was understood
};

// The options of a hosted command line (one for which HostWindowText gives a
// window): those after "--root" / "-root" or after the window id of
// "--window-id ID". An option that is not known, or whose value is missing or
// out of range, gives an error that names it.
HostedOptions ParseHostedOptions(std::string_view commandLine);

// The options with their meanings, for the usage text.
std::string HostedOptionsUsage();
