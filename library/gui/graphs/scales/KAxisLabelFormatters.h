#pragma once
// Label formatters: the functions with which a graph editor turns a value of
// one of its vertical axes into text, for the axis labels and the hints.
// The editor argument lets a formatter ask its editor; these two do not.
#include "core/text/strings/KString.h"

class KGraphEditor;

using KLabelFormatter = KString& (*)(KString& out, const KGraphEditor* editor, double value);

// The value as percent: "50.0%" from 0.01 of magnitude up, else "0.40%".
// Every axis of a graph editor starts with it.
KString& FormatPercentLabel(KString& out, const KGraphEditor* editor, double value);
// The value in decibels with a sign always: "-3.00 dB", "+0.00 dB".
KString& FormatDecibelLabel(KString& out, const KGraphEditor* editor, double value);
