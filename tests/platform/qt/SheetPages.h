/*
 * Builds page layouts as Qt Designer XML and supplies a page that logs the calls it gets from a
 * sheet. Tests add such pages to a PropertySheet or WizardSheet, run it, and compare the shared
 * log with the expected order of calls.
 */
#pragma once

// Small sheet pages for tests: each a layout with one edit (control 1101), and
// an object that writes down what the sheet tells it.

#include <string>
#include <vector>

#include "platform/qt/Sheet.h"

namespace lh::test {

// The title becomes the window title and, followed by " settings", the label's text. It goes into
// the XML unescaped, so it must not contain characters such as < or &.
inline std::string pageLayout(const std::string& title, int width = 260, int height = 120) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Page</class>
 <widget class="QWidget" name="Page">
  <property name="geometry"><rect><x>0</x><y>0</y><width>)" +
           std::to_string(width) + "</width><height>" + std::to_string(height) +
           R"(</height></rect></property>
  <property name="windowTitle"><string>)" +
           title + R"(</string></property>
  <widget class="QLabel" name="1100">
   <property name="geometry"><rect><x>12</x><y>12</y><width>200</width><height>20</height></rect></property>
   <property name="text"><string>)" +
           title + R"( settings</string></property>
  </widget>
  <widget class="QLineEdit" name="1101">
   <property name="geometry"><rect><x>12</x><y>40</y><width>200</width><height>24</height></rect></property>
  </widget>
 </widget>
</ui>
)";
}

// Several pages write to one log, which shows the order of calls across pages. The log is held by
// reference and must outlive them.
struct LoggingPage : SheetPage {
    LoggingPage(std::string name, std::vector<std::string>& log)
        : name(std::move(name)), log(log) {}
    bool dialogProc(Dialog&, const DialogMessage& m) override {
        if (m.code == DialogMessage::kInit) log.push_back("init " + name);
        return false;
    }
    void onSetActive(Sheet&) override { log.push_back("active " + name); }
    bool onKillActive(Sheet&) override {
        // Written before the answer is given, so a refused attempt shows up in the log too.
        log.push_back("kill " + name);
        return allowLeave;
    }
    bool onApply(Sheet&) override {
        log.push_back("apply " + name);
        return allowApply;
    }
    void onHelp(Sheet&) override { log.push_back("help " + name); }
    bool onWizardNext(Sheet&) override {
        log.push_back("next " + name);
        return allowNext;
    }
    bool onWizardBack(Sheet&) override {
        log.push_back("back " + name);
        return true;
    }
    bool onWizardFinish(Sheet&) override {
        log.push_back("finish " + name);
        return true;
    }

    std::string name;
    std::vector<std::string>& log;
    // The answers may be changed while the sheet runs, for example to refuse a first attempt and
    // allow the next.
    bool allowLeave = true;
    bool allowApply = true;
    bool allowNext = true;
};

}  // namespace lh::test
