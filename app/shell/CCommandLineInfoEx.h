// The main program's command-line record: the framework's fields (file, embedding,
// automation, splash) plus the two switches of the plug-ins' services host.
//
// Contract: "ServicesHelper" asks for services-host mode and "NoServicesHelper" turns the
// services off; both flags compare without regard to case. Services-host mode needs both
// services allowed and the request. Plain value, no threads.
#pragma once

#include <string>
#include <vector>

#include "ui_app.h"

class CCommandLineInfoEx : public CCommandLineInfo {
public:
    void ParseParam(const char *param, BOOL flag, BOOL last) override;

    bool IsServicesHost() const { return m_servicesAllowed == 1 && m_servicesHostRequest == 1; }
    // The mode handed to the plug-in host: 0 services off, 2 services host, 1 otherwise.
    int PluginMode() const { return m_servicesAllowed == 0 ? 0 : (IsServicesHost() ? 2 : 1); }

    // What `vellicor --help` prints: every switch the program takes.
    static const char *UsageText();
    // The first argument that is written as a switch ("-x", "--x", "/x") but names none
    // the program takes; empty when every switch is known. An absolute path is a file.
    static std::string UnknownSwitch(const std::vector<std::string> &args);
    static constexpr const char *kVersionText = "vellicor 12.0.0";

    int m_servicesAllowed = 1;
    int m_servicesHostRequest = 0;
    // Switches of this program's own on Linux ("--headless", "--version").
    bool m_headless = false;
};
