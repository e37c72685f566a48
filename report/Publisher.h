#pragma once
// The publisher settings, kept in one place: the site name shown in the
// path chart's watermark and the about window, the web address opened from
// the Help menu and the about window, and the notice under the program
// name. They name no real company.

#include <string>
#include <string_view>

namespace orvel {

inline constexpr std::string_view PublisherSiteName = "orvel-sim.example";
inline constexpr std::string_view PublisherWebAddress = "https://orvel-sim.example/";
// Three centred lines under the program name.
inline constexpr std::string_view PublisherNotice =
    "Orvel Simulation Tools\nMonte Carlo stress tests for trading strategies\n"
    "Updates and help at orvel-sim.example";

// The path chart's watermark, on screen and in the report's snapshot:
// "Powered by " followed by the site name.
inline std::string WatermarkText() { return "Powered by " + std::string(PublisherSiteName); }

}  // namespace orvel
