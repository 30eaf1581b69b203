#pragma once

class QLabel;
class QSlider;
class QWidget;

// How a dialog's parts read to a screen reader beyond each control's own name: groups named by
// their headings, and texts that are heard elsewhere left out of the dialog's loose text.
namespace orvanti::kit {

// A group of controls that a screen reader names as the focus enters it: its heading becomes
// the group's name and its explanatory line (if any) its description; neither is read again as
// loose text.
void nameGroup(QWidget* group, QLabel* heading, QLabel* line = nullptr);

// A text a screen reader hears elsewhere (as a group's name, a slider's value): left out when the
// reader gathers the loose texts of a dialog as it opens.
void speakElsewhere(QWidget* text);

// A slider whose steps stand for `factor` units each (a step of 50 ms): a screen reader hears
// and sets the value in those units.
void speakSliderInUnits(QSlider* slider, int factor);

// Tells screen readers that an option's chosen state changed: one just chosen reads "selected"
// (or "checked"), not the state it had when the focus reached it.
void tellCheckedChanged(QWidget* option);

} // namespace orvanti::kit
