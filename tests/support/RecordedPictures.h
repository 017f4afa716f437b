#pragma once

#include <QImage>
#include <QString>

// Pictures drawn by the renderer and painter tests, checked against the
// pictures the same tests drew when they were recorded (tests/data/pictures,
// one PNG per picture, named after the test and the picture's number in it).
// A change of the drawing code must leave every recorded picture as it was,
// but for rounding: channels may differ by two levels, and a few pixels
// (one in 5,000) by more. A picture without a recording is not checked.
//
// VELUMINA_RECORD_PICTURES=1 in the environment records the pictures instead
// of checking them.
namespace RecordedPictures {

// Checks (or records) the next picture of the running test under `variant`
// ("" for the picture the test itself reads, "High" for the extra
// high-profile drawing some fixtures make).
void check(const QImage& picture, const QString& variant = QString());

bool isRecording();

} // namespace RecordedPictures
