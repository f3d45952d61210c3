/*
 * Holds the Qt Designer XML of one 440 by 300 dialog as text, together with the numbers by which
 * tests can refer to its controls. The link between the two is the widget's name attribute, which
 * is the number in decimal: kCheck is 1001 and the check box is named "1001". The compiler does
 * not check this, so a number has to be changed in both places. The layout gives the lists and the
 * combo box no items.
 */
#pragma once

// A dialog layout with one control of each kind the layer knows, named by number.

namespace lh::test {

// Does not occur in the XML, whose root widget is named Controls.
constexpr int kControlsDialog = 9001;
constexpr int kCheck = 1001;
// The three radio buttons share one parent with no group box between them, which in Qt makes them
// exclude each other by default.
constexpr int kRadioSmall = 1002;
constexpr int kRadioMedium = 1003;
constexpr int kRadioLarge = 1004;
// Sets no selection mode in the layout and so relies on the list widget's default; the list after
// it asks for MultiSelection.
constexpr int kSingleList = 1005;
constexpr int kMultiList = 1006;
constexpr int kCombo = 1007;
constexpr int kEdit = 1008;
constexpr int kProgress = 1009;
constexpr int kLink = 1010;
// A boxed frame of 136 by 144 with nothing inside it.
constexpr int kPlaceholder = 1011;

// The XML declaration must be the very first thing in the text, so no line break may follow the
// opening parenthesis. A closing parenthesis followed by a double quote would end the raw string
// early and must not appear in the XML. The OK and Cancel buttons are named "1" and "2" and have
// no constants above; OK is the default button.
inline const char* const kControlsLayout = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Controls</class>
 <widget class="QWidget" name="Controls">
  <property name="geometry"><rect><x>0</x><y>0</y><width>440</width><height>300</height></rect></property>
  <property name="windowTitle"><string>Every control</string></property>
  <widget class="QCheckBox" name="1001">
   <property name="geometry"><rect><x>12</x><y>10</y><width>180</width><height>22</height></rect></property>
   <property name="text"><string>Keep the originals</string></property>
  </widget>
  <widget class="QRadioButton" name="1002">
   <property name="geometry"><rect><x>12</x><y>36</y><width>80</width><height>22</height></rect></property>
   <property name="text"><string>Small</string></property>
  </widget>
  <widget class="QRadioButton" name="1003">
   <property name="geometry"><rect><x>96</x><y>36</y><width>80</width><height>22</height></rect></property>
   <property name="text"><string>Medium</string></property>
  </widget>
  <widget class="QRadioButton" name="1004">
   <property name="geometry"><rect><x>180</x><y>36</y><width>80</width><height>22</height></rect></property>
   <property name="text"><string>Large</string></property>
  </widget>
  <widget class="QListWidget" name="1005">
   <property name="geometry"><rect><x>12</x><y>64</y><width>130</width><height>90</height></rect></property>
  </widget>
  <widget class="QListWidget" name="1006">
   <property name="geometry"><rect><x>150</x><y>64</y><width>130</width><height>90</height></rect></property>
   <property name="selectionMode"><enum>QAbstractItemView::MultiSelection</enum></property>
  </widget>
  <widget class="QComboBox" name="1007">
   <property name="geometry"><rect><x>12</x><y>162</y><width>130</width><height>24</height></rect></property>
  </widget>
  <widget class="QLineEdit" name="1008">
   <property name="geometry"><rect><x>150</x><y>162</y><width>130</width><height>24</height></rect></property>
  </widget>
  <widget class="QProgressBar" name="1009">
   <property name="geometry"><rect><x>12</x><y>194</y><width>268</width><height>20</height></rect></property>
  </widget>
  <widget class="QLabel" name="1010">
   <property name="geometry"><rect><x>12</x><y>222</y><width>268</width><height>20</height></rect></property>
   <property name="text"><string>link</string></property>
  </widget>
  <widget class="QFrame" name="1011">
   <property name="geometry"><rect><x>292</x><y>10</y><width>136</width><height>144</height></rect></property>
   <property name="frameShape"><enum>QFrame::Box</enum></property>
  </widget>
  <widget class="QPushButton" name="1">
   <property name="geometry"><rect><x>268</x><y>262</y><width>76</width><height>26</height></rect></property>
   <property name="text"><string>OK</string></property>
   <property name="default"><bool>true</bool></property>
  </widget>
  <widget class="QPushButton" name="2">
   <property name="geometry"><rect><x>352</x><y>262</y><width>76</width><height>26</height></rect></property>
   <property name="text"><string>Cancel</string></property>
  </widget>
 </widget>
</ui>
)";

}  // namespace lh::test
