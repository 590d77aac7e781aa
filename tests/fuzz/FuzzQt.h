#pragma once

class ReportDocument;

// The Qt application the drawing targets need for fonts: offscreen, made once.
void fuzzQtApplication();

// A page drawn as the preview draws it, at the given resolution, onto a small picture: whatever
// the page holds, painting it must end.
void fuzzDrawPage(const ReportDocument& document, int index, double dotsPerInch);
