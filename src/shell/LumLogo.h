#pragma once
// The pictures of the splash window and the about box, drawn in code in
// the tool bar's palette: the logo (264 x 136) with the version text
// written on it at (177, 57), and the about box's button (48 x 21) in its
// released and pressed looks. The button pictures are drawn on pure red,
// which counts as transparent: a press on a red pixel is not a press on
// the button.
#include <QImage>

namespace LumLogo {

inline constexpr int kLogoWidth = 264;
inline constexpr int kLogoHeight = 136;
inline constexpr int kButtonWidth = 48;
inline constexpr int kButtonHeight = 21;
inline constexpr int kVersionX = 177;
inline constexpr int kVersionY = 57;

// The logo with the version text, at a pixel ratio.
QImage Logo(qreal pixelRatio = 1.0);
// The button picture at one pixel per logical pixel, red around it.
QImage Button(bool pressed);
// The same drawn afresh at a pixel ratio on a transparent ground, for
// drawing.
QImage ButtonForDrawing(bool pressed, qreal pixelRatio = 1.0);
// Whether a pixel of the button picture is the transparent red.
bool IsTransparent(const QImage& button, int x, int y);

}  // namespace LumLogo
