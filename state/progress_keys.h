// The progress-store keys the game reads and writes, as named constants.
// Keys are case-sensitive literals; an absent key reads 0, and every key's
// meaning is chosen so that 0 is the fresh-game value.
#pragma once

#include <string>
#include <string_view>

namespace hs::keys {

inline constexpr std::string_view kCoins = "Coins";
inline constexpr std::string_view kUnlocked = "Unlocked";    // forest list
inline constexpr std::string_view kUnlocked1 = "Unlocked1";  // snow list
inline constexpr std::string_view kUnlocked2 = "Unlocked2";  // desert list
inline constexpr std::string_view kTutorial = "Tutorial";
inline constexpr std::string_view kSelection = "Selection";
inline constexpr std::string_view kModeOpen = "ModeOpen";
inline constexpr std::string_view kPressed = "Pressed";
inline constexpr std::string_view kCurrentMission = "CurrentMission";
inline constexpr std::string_view kReward = "Reward";
// Settings kept between runs (0 is the default of each), written by the
// settings screen and read in the hunt (the look reads the mouse's speed and
// the vertical turn).
inline constexpr std::string_view kBulletCameraOff = "BulletCameraOff";    // 1: shots resolve at normal speed
inline constexpr std::string_view kMouseSensitivity = "MouseSensitivity";  // percent, 25..400; 0 = 100
inline constexpr std::string_view kInvertY = "InvertY";                    // 1: inverted vertical look
inline constexpr std::string_view kAimMarkColours = "AimMarkColours";      // 1: cyan / yellow mark
// The browser build: 1 when turning the phone turns the view (off, 0, by
// default).
inline constexpr std::string_view kGyroAim = "GyroAim";
// Kept by the ads kit's start screen; no game code touches it.
inline constexpr std::string_view kGdprConsent = "GDPRConsentAd";

inline constexpr int kFirstGun = 1;
inline constexpr int kLastGun = 9;
// "Gun1" .. "Gun9": rifle n owned (rifle 0 is owned from the start).
std::string gun(int n);

}  // namespace hs::keys
