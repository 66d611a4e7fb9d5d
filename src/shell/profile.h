// The settings record in the user profile: read once at start-up over the
// built-in defaults, written whole when the main window closes and when the
// system asks applications to save their state.
#pragma once

// Application name and key of the one stored value.
inline constexpr char profileApplication[] = "DUV";
inline constexpr char profileKey[] = "Options";
// The main window's size, position and maximised state, kept beside the
// settings record under a key of their own.
inline constexpr char geometryKey[] = "Geometry";
// Whether the colour slots are painted at full strength, one byte (0 or 1)
// under a key of its own: the settings record has no room for it.
inline constexpr char fullStrengthKey[] = "FullStrengthBackgrounds";
// Whether the folder list shows identical rows, one byte (0 or 1).
inline constexpr char showIdenticalKey[] = "ShowIdenticalRows";

// Reads at most the record's size over its leading bytes; a missing value
// leaves the defaults, a short one replaces only the bytes it has. Every
// option field that is not 0 reads as 1. Also reads the full-strength
// backgrounds option.
void readSettings();
// Fills the font fields from the current font, then stores the whole record
// and the full-strength backgrounds option, and the main window's geometry
// while there is a main window.
void writeSettings();
