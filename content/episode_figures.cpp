// The episode's figures: the hero in eight facings, the seated hero in his
// armchair with every home animation, the painter, the old woman, the agent
// and the two dancers.

#include <algorithm>
#include <cmath>

#include "content/episode_gen.h"

namespace {

// This colour outlines the limbs and draws the eyes, the hero's closed mouth and the rod's edge.
// HeroBereMagnet repeats the three numbers as a literal, so a change here needs the same change
// there.
const TRgb kInk = {0.20, 0.14, 0.11};
const TRgb kSkin = {0.96, 0.80, 0.64};
const TRgb kCoat = {0.80, 0.66, 0.42};
const TRgb kTrousers = {0.25, 0.25, 0.32};
const TRgb kHat = {0.40, 0.28, 0.20};
const TRgb kShoes = {0.30, 0.18, 0.10};

// The ink line goes down first and the colour over it. Being 7 units wider, it leaves 3.5 units of
// outline on each side; swapping the two calls would bury the colour. Limbs that meet at a knee or
// elbow are separate calls, so the later one's outline overlaps the earlier one's end.
void Limb(cairo_t* cr, double x0, double y0, double x1, double y1, TRgb c, double width) {
  Line(cr, x0, y0, x1, y1, kInk, width + 7);
  Line(cr, x0, y0, x1, y1, c, width);
}

// (hx, hy) is the centre of the hand and `s` scales every offset. A name other than the two below,
// the empty string included, draws nothing, so callers can pass the pose's text unchecked.
void Held(cairo_t* cr, const std::string& what, double hx, double hy, double s) {
  if (what == "magnet") {
    cairo_new_path(cr);
    // Angles grow clockwise on screen because y points down, so 0 to pi is the lower half circle:
    // a U open towards the hand.
    cairo_arc(cr, hx, hy + 26 * s, 20 * s, 0, M_PI);
    cairo_set_line_width(cr, 16 * s);
    SetRgb(cr, kInk);
    cairo_stroke(cr);
    // cairo_stroke clears the path, so the arc is built again for the red pass. At s = 1 the ink
    // is 16 wide and the red 10, which leaves a rim of 3 on each side.
    cairo_arc(cr, hx, hy + 26 * s, 20 * s, 0, M_PI);
    cairo_set_line_width(cr, 10 * s);
    cairo_set_source_rgb(cr, 0.85, 0.15, 0.15);
    cairo_stroke(cr);
    Line(cr, hx, hy, hx, hy + 20 * s, kInk, 3 * s);
  } else if (what == "key") {
    ShadedEllipse(cr, hx, hy, 10 * s, 10 * s, Hex("#e8c25a"), 3);
    Line(cr, hx + 8 * s, hy, hx + 34 * s, hy, Hex("#e8c25a"), 6 * s);
  }
}

}  // namespace

// (fx, fy) is the floor point between the feet. After the translate and scale all numbers are in
// units of a 380-high figure with negative y upwards. Parts are painted from far to near: legs,
// far arm, coat, near arm, head, hat. `pose.facing` indexes two tables of eight, so it must be 0
// to 7.
void PaintHero(cairo_t* cr, double fx, double fy, double height, const THeroPose& pose) {
  // kDx is how far the figure faces right (+) or left (-), kFz how far it faces the viewer (+) or
  // away (-). Index 0 is right, 2 away, 4 left and 6 towards the viewer, the same order as
  // kFacingNames in the generator; reordering one without the other would mislabel the animation
  // files.
  static const double kDx[8] = {1, 0.7, 0, -0.7, -1, -0.7, 0, 0.7};
  static const double kFz[8] = {0, -0.7, -1, -0.7, 0, 0.7, 1, 0.7};
  const double dx = kDx[pose.facing], fz = kFz[pose.facing];
  const double s = height / 380;
  cairo_save(cr);
  cairo_translate(cr, fx, fy);
  cairo_scale(cr, s, s);
  FloorShadow(cr, 0, -2, 70, 14);
  const double bend = pose.bend;
  // Bending lowers only the shoulders, from -290 to -230 at bend 1, while the hips stay at -170.
  // Arms, coat and head all hang from shoulderY and `lean`, so they follow.
  const double hipY = -170, shoulderY = -290 + 60 * bend;
  const double lean = dx * 40 * bend;
  // A negative `walk` means standing. Otherwise 0 to 1 is one full cycle of two steps: at 0.25
  // swing is 1 and lift 0 (stride widest, body lowest), at 0.5 swing is 0 and lift 6 (legs
  // together, body highest).
  const double swing = pose.walk >= 0 ? std::sin(pose.walk * 2 * M_PI) : 0;
  const double lift = pose.walk >= 0 ? std::fabs(std::cos(pose.walk * 2 * M_PI)) * 6 : 0;
  // Half the shoulder width: 52 seen from the front or back, about 46 on the diagonals and about
  // 32 in profile.
  const double bodyHalf = 52 * (0.62 + 0.38 * std::fabs(fz));
  // The lift is applied after the shadow is painted, so the body bobs while the shadow stays on
  // the floor.
  cairo_translate(cr, 0, -lift);
  // Legs: in profile they swing forward and back, from the front they step.
  for (int side = -1; side <= 1; side += 2) {
    double hx = side * bodyHalf * 0.45;
    // The stride is sideways on screen and scales with |dx|: 46 units in profile, none facing
    // straight to or from the viewer. `side` gives the two feet opposite signs.
    double footX = hx + swing * side * 46 * std::fabs(dx) * (dx >= 0 ? 1 : -1);
    // The complement of the stride: facing the viewer or away, the feet do not move sideways but
    // rise by up to 22 units. The max() lifts just one foot at a time, and in profile the factor
    // is 0.
    double footY = -(1 - std::fabs(dx)) * std::max(0.0, swing * side) * 22;
    // The knee is the midpoint of hip and foot, pushed 10 units towards the facing side and sunk
    // by the bend, so the leg looks jointed.
    double kneeX = (hx + footX) / 2 + dx * 10, kneeY = (hipY + footY) / 2 + bend * 20;
    Limb(cr, hx, hipY, kneeX, kneeY, kTrousers, 26);
    Limb(cr, kneeX, kneeY, footX, footY - 8, kTrousers, 24);
    ShadedEllipse(cr, footX + dx * 12, footY - 6, 22 + 8 * std::fabs(dx), 10, kShoes, 3);
  }
  // The far arm behind the coat.
  auto arm = [&](int side, double raise) {
    double sx = side * bodyHalf * 0.95 + lean, sy = shoulderY + 14;
    // The minus sign makes each arm swing against the leg of its own side. Pi/2 is straight down,
    // and the sign in the next line is mirrored for left and right so that this holds both ways;
    // with dx near 0 the arms hang still.
    double armSwing = -swing * side * 0.5;
    double ang = M_PI / 2 + armSwing * (std::fabs(dx) > 0.1 ? (dx > 0 ? -1 : 1) : 0);
    double hxp = sx + std::cos(ang) * 125, hyp = sy + std::sin(ang) * 125;
    if (raise > 0) {
      // The point a fully raised hand reaches: 120 * dx ahead when turned, or 40 outwards when
      // facing straight to or from the viewer. `raise` blends linearly from the hanging hand to
      // this point, so 0.5 is halfway.
      double tx = sx + (std::fabs(dx) > 0.1 ? dx * 120 : side * 40), ty = sy + 40 + 70 * bend;
      hxp = hxp + (tx - hxp) * raise;
      hyp = hyp + (ty - hyp) * raise;
    }
    double ex = (sx + hxp) / 2 + side * 8, ey = (sy + hyp) / 2;
    Limb(cr, sx, sy, ex, ey, Darker(kCoat, 0.08), 24);
    Limb(cr, ex, ey, hxp, hyp, Darker(kCoat, 0.08), 22);
    ShadedEllipse(cr, hxp, hyp, 13, 13, kSkin, 3);
    // The object shows only past half of the reach. In the generator's 12-frame gestures that
    // means frames 4 to 8: frame 3 has a raise of exactly 0.5 and frame 9 has 0.4.
    if (raise > 0.5) Held(cr, pose.holding, hxp, hyp, 1);
  };
  // With dx = 0 the near side is the right of the picture, so gestures there use that arm. The far
  // arm is painted before the coat, which covers its shoulder, and it never takes part in a
  // gesture.
  int nearSide = dx >= 0 ? 1 : -1;
  arm(-nearSide, 0);
  // Coat.
  cairo_new_path(cr);
  // The hem is a quarter wider than the shoulders and follows only half of the lean, so the coat
  // slants when the hero bends instead of sliding sideways.
  cairo_move_to(cr, -bodyHalf + lean, shoulderY);
  cairo_line_to(cr, bodyHalf + lean, shoulderY);
  cairo_line_to(cr, bodyHalf * 1.25 + lean * 0.5, hipY + 40);
  cairo_line_to(cr, -bodyHalf * 1.25 + lean * 0.5, hipY + 40);
  cairo_close_path(cr);
  FillShaded(cr, kCoat, shoulderY, hipY + 40, 5);
  Line(cr, -bodyHalf * 1.1 + lean * 0.6, hipY - 10, bodyHalf * 1.1 + lean * 0.6, hipY - 10,
       Hex("#7a5a30"), 12);
  // True for the three facings towards the viewer (5, 6 and 7). Profiles have fz = 0 and get a
  // plain coat.
  if (fz > 0.3) {
    Line(cr, lean * 0.8, shoulderY + 10, lean * 0.6, hipY + 36, Darker(kCoat, 0.3), 3);
    for (int b = 0; b < 3; ++b) {
      SetRgb(cr, Hex("#5a3a20"));
      cairo_arc(cr, lean * 0.75 + 14, shoulderY + 40 + b * 40, 5, 0, 2 * M_PI);
      cairo_fill(cr);
    }
    // Collar and tie.
    cairo_new_path(cr);
    cairo_move_to(cr, lean - 26, shoulderY - 4);
    cairo_line_to(cr, lean, shoulderY + 34);
    cairo_line_to(cr, lean + 26, shoulderY - 4);
    SetRgb(cr, Hex("#f4f0e8"));
    cairo_fill(cr);
    Line(cr, lean, shoulderY + 4, lean, shoulderY + 40, Hex("#b03030"), 8);
  }
  // Painted after the coat so that a raised arm and the thing in its hand lie in front of the
  // body.
  arm(nearSide, pose.armRaise);
  // Head and hat.
  double headX = lean + dx * 6, headY = shoulderY - 46;
  ShadedEllipse(cr, headX, headY, 40, 44, kSkin, 4);
  // The two profiles and the three front facings get a face. Facings 1, 2 and 3 show hair instead.
  if (fz > -0.3) {
    double ex = headX + dx * 16;
    for (int e = -1; e <= 1; e += 2) {
      // In profile the eye on the side turned away is left out; the diagonals keep both.
      if (std::fabs(dx) > 0.8 && e == -nearSide) continue;
      SetRgb(cr, kInk);
      // The eyes close up as the head turns: 14 units either side of the middle from the front,
      // 9.1 on a diagonal.
      cairo_arc(cr, ex + e * 14 * (1 - 0.5 * std::fabs(dx)), headY - 4, 5, 0, 2 * M_PI);
      cairo_fill(cr);
    }
    ShadedEllipse(cr, headX + dx * 36, headY + 8, 10 + 6 * std::fabs(dx), 9, Darker(kSkin, 0.1),
                  3);  // nose
    double mx = headX + dx * 22, my = headY + 26;
    if (pose.mouthOpen) {
      ShadedEllipse(cr, mx, my, 9, 8, Hex("#8a2a2a"), 2);
    } else {
      Line(cr, mx - 9, my, mx + 9, my, kInk, 3);
    }
    // Moustache.
    ShadedEllipse(cr, mx, my - 8, 14, 5, Hex("#5a3a20"), 0);
  } else {
    ShadedEllipse(cr, headX, headY + 14, 34, 26, Hex("#5a3a20"), 3);  // hair at the back
  }
  ShadedEllipse(cr, headX, headY - 30, 62, 12, kHat, 4);
  cairo_new_path(cr);
  cairo_move_to(cr, headX - 36, headY - 32);
  cairo_curve_to(cr, headX - 36, headY - 80, headX + 36, headY - 80, headX + 36, headY - 32);
  cairo_close_path(cr);
  FillShaded(cr, kHat, headY - 80, headY - 30, 4);
  Line(cr, headX - 34, headY - 40, headX + 34, headY - 40, Hex("#2a1a10"), 8);
  cairo_restore(cr);
}

// ---- the seated hero ----

namespace {
// The armchair's box in scene pixels. PaintSeatedHero takes its hip and foot heights from kChairH
// too, so the figure keeps its place on the seat if the height changes.
constexpr double kChairW = 380, kChairH = 440;
}

// (x, y) is the top-left corner of the box. Later parts overlap earlier ones, from the back to the
// front arm and the base. With `wheels` the two wooden legs are left out.
void PaintArmchair(cairo_t* cr, double x, double y, bool wheels) {
  TRgb c = Hex("#6a8a4a");
  FloorShadow(cr, x + kChairW / 2, y + kChairH - 6, kChairW * 0.55, 20);
  ShadedBox(cr, x + 10, y, 150, kChairH * 0.8, Darker(c, 0.05), 40, 5);              // back
  ShadedBox(cr, x + 60, y + kChairH * 0.5, kChairW - 80, kChairH * 0.25, c, 20, 5);  // seat
  ShadedBox(cr, x + kChairW - 90, y + kChairH * 0.35, 80, kChairH * 0.45, Lighter(c, 0.05), 26,
            5);  // front arm
  ShadedBox(cr, x + 30, y + kChairH * 0.72, kChairW - 60, kChairH * 0.12, Darker(c, 0.1), 10, 5);
  if (!wheels) {
    ShadedBox(cr, x + 40, y + kChairH * 0.84, 26, kChairH * 0.16 - 6, Hex("#4a3020"), 3, 3);
    ShadedBox(cr, x + kChairW - 66, y + kChairH * 0.84, 26, kChairH * 0.16 - 6, Hex("#4a3020"), 3,
              3);
  }
}

// Takes the same (x, y) as PaintArmchair and expects the chair to be painted already. The hero
// looks right, and coordinates are scene pixels without any scaling. `startle` and `rise` lift the
// hips and shoulders by up to 60 and 120 pixels.
void PaintSeatedHero(cairo_t* cr, double x, double y, const TSeatedPose& pose) {
  const double lean = pose.lean * 40, jump = -pose.startle * 60 - pose.rise * 120;
  const double hipX = x + 150 + lean * 0.3, hipY = y + kChairH * 0.55 + jump;
  const double shX = x + 120 + lean + pose.rise * 40, shY = y + 120 + jump + pose.lean * 20;
  // Legs forward to the right, feet on the floor.
  for (int k = 0; k < 2; ++k) {
    // The second leg is shifted 16 pixels to the right and painted over the first. The foot height
    // comes from the chair's base and not from `jump`, so the feet stay on the floor while the
    // body goes up and the legs stretch.
    double kx = x + 300 + k * 16 - pose.rise * 100, ky = hipY - 10 + pose.startle * -30;
    double footX = kx + 30 - pose.rise * 40, footY = y + kChairH - 14;
    Limb(cr, hipX, hipY, kx, ky, kTrousers, 30);
    Limb(cr, kx, ky, footX, footY - 10, kTrousers, 28);
    ShadedEllipse(cr, footX + 18, footY - 6, 30, 11, kShoes, 3);
  }
  // Body.
  cairo_new_path(cr);
  cairo_move_to(cr, shX - 50, shY);
  cairo_line_to(cr, shX + 50, shY);
  cairo_line_to(cr, hipX + 70, hipY + 10);
  cairo_line_to(cr, hipX - 50, hipY + 10);
  cairo_close_path(cr);
  FillShaded(cr, kCoat, shY, hipY, 5);
  // Head, looking right towards the TV.
  double hx = shX + 10, hy = shY - 50;
  ShadedEllipse(cr, hx, hy, 40, 44, kSkin, 4);
  SetRgb(cr, kInk);
  // The eye grows once startle passes 0.3. The mouth opens past 0.4 whatever `mouthOpen` says, and
  // the hat leaves the head in proportion, up to 40 pixels.
  cairo_arc(cr, hx + 20, hy - 6 - pose.startle * 4, pose.startle > 0.3 ? 8 : 5, 0, 2 * M_PI);
  cairo_fill(cr);
  ShadedEllipse(cr, hx + 38, hy + 8, 14, 9, Darker(kSkin, 0.1), 3);
  double mx = hx + 24, my = hy + 26;
  if (pose.mouthOpen || pose.startle > 0.4)
    ShadedEllipse(cr, mx, my, 9, 8 + pose.startle * 6, Hex("#8a2a2a"), 2);
  else
    Line(cr, mx - 8, my, mx + 10, my, kInk, 3);
  ShadedEllipse(cr, mx + 2, my - 8, 14, 5, Hex("#5a3a20"), 0);
  double hatLift = pose.startle * 40;
  ShadedEllipse(cr, hx, hy - 30 - hatLift, 62, 12, kHat, 4);
  cairo_new_path(cr);
  cairo_move_to(cr, hx - 36, hy - 32 - hatLift);
  cairo_curve_to(cr, hx - 36, hy - 80 - hatLift, hx + 36, hy - 80 - hatLift, hx + 36,
                 hy - 32 - hatLift);
  cairo_close_path(cr);
  FillShaded(cr, kHat, hy - 80 - hatLift, hy - 30 - hatLift, 4);
  // The near arm: resting on the armrest, raised, or holding the rod.
  double ang = -0.2 - pose.armRaise * 1.2 + pose.armAngle;
  double ax = shX + 30, ay = shY + 20;
  // The hand moves on an ellipse around a point 60 below the shoulder, flattened as the arm rises.
  // At rest it is about 137 right of and 36 below the arm's start; at armRaise 1 it is 24 right of
  // and 1 below it.
  double hxp = ax + std::cos(ang) * 140,
         hyp = ay + 60 + std::sin(ang) * 120 * (1 - pose.armRaise * 0.5);
  double ex = (ax + hxp) / 2, ey = (ay + hyp) / 2 + 20;
  Limb(cr, ax, ay, ex, ey, Darker(kCoat, 0.08), 26);
  Limb(cr, ex, ey, hxp, hyp, Darker(kCoat, 0.08), 24);
  if (pose.rod) {
    // A length of 0 or less selects the default of 420. The rod begins 40 pixels behind the hand
    // so that it passes through the fist, and its angle is independent of the arm's.
    double rl = pose.rodLength > 0 ? pose.rodLength : 420;
    double rx = hxp + std::cos(pose.rodAngle) * rl, ry = hyp + std::sin(pose.rodAngle) * rl;
    Line(cr, hxp - std::cos(pose.rodAngle) * 40, hyp - std::sin(pose.rodAngle) * 40, rx, ry, kInk,
         10);
    Line(cr, hxp - std::cos(pose.rodAngle) * 40, hyp - std::sin(pose.rodAngle) * 40, rx, ry,
         Hex("#c09050"), 5);
  }
  if (pose.beer) {
    ShadedBox(cr, hxp - 12, hyp - 50, 24, 60, Hex("#7a4a14"), 4, 3);
    ShadedBox(cr, hxp - 12, hyp - 32, 24, 18, Hex("#f2e2a0"), 2, 2);
  }
  // The hand comes last so that it covers the rod or the bottle it grips.
  ShadedEllipse(cr, hxp, hyp, 14, 14, kSkin, 3);
}

namespace {

// Needs a TPaint called `p` in scope, and declares L, cr, x, y, w and h there, so a painter using
// it cannot reuse those names at the same level. The void casts keep unused ones from raising
// warnings; the last lacks its semicolon because the caller writes `BOX;`.
#define BOX                                        \
  const TLayoutLine& L = *p.line;                  \
  cairo_t* cr = p.cr;                              \
  const double x = L.x, y = L.y, w = L.w, h = L.h; \
  (void)x;                                         \
  (void)y;                                         \
  (void)w;                                         \
  (void)h

// The armchair's top-left in Doma; every seated picture draws it there.
double ChairX(const TLayoutLine& L) { return L.Num("chairx", 400); }
// A layout line that moves the chair has to give the same chairx and chairy to each seated
// picture, or the chair jumps when one replaces another.
double ChairY(const TLayoutLine& L) { return L.Num("chairy", 560); }

// Clamped to 0 and 1 outside the range, with zero slope at both ends, so motions start and stop
// softly. Ease(0.25) is about 0.16 and Ease(0.5) is 0.5.
double Ease(double t) { return t <= 0 ? 0 : t >= 1 ? 1 : t * t * (3 - 2 * t); }
// 0 -> 1 -> 0 over [a, b].
double Bump(double t, double a, double b) {
  // Half a sine wave. This test also covers an empty span (a >= b), for which each t returns here,
  // so the division below never sees b - a = 0. Example: Bump(26, 18, 34) is 1, the middle of the
  // span.
  if (t <= a || t >= b) return 0;
  return std::sin((t - a) / (b - a) * M_PI);
}

// The chair has to come first, since the hero is painted over its back and seat. Both get the same
// corner, which keeps them aligned.
void Seated(TPaint& p, const TSeatedPose& pose, bool wheels = false) {
  BOX;
  PaintArmchair(cr, ChairX(L), ChairY(L), wheels);
  PaintSeatedHero(cr, ChairX(L), ChairY(L), pose);
}

void PaintSeatedStay(TPaint& p) {
  TSeatedPose pose;
  pose.beer = p.line->Num("beer", 0) != 0;
  // A slow sway of about 3 pixels each way (0.08 * 40), one period while T() goes from 0 to 1.
  pose.lean = 0.08 * std::sin(p.T() * 2 * M_PI);
  Seated(p, pose);
}

void PaintSeatedTalk(TPaint& p) {
  TSeatedPose pose;
  pose.beer = p.line->Num("beer", 0) != 0;
  // Odd frames open the mouth and lift the arm a little, even frames close and lower them.
  pose.mouthOpen = p.frame % 2 == 1;
  pose.armRaise = 0.15 * (p.frame % 2);
  Seated(p, pose);
}

void PaintEmptyArmchair(TPaint& p) {
  BOX;
  PaintArmchair(cr, ChairX(L), ChairY(L), L.Num("wheels", 0) != 0);
}

// The home animations, one painter each; phases the scripts wait for are
// where the drawn action happens.
void HeroLekne(TPaint& p) {
  double f = p.frame;
  TSeatedPose pose;
  pose.beer = f < 26;
  // The startle peaks at frame 26, the frame from which the hand is empty.
  pose.startle = Bump(f, 18, 34);
  pose.armRaise = Bump(f, 18, 36) * 0.9;
  Seated(p, pose);
  if (f >= 24 && f < 36) {  // the beer flies off
    // The bottle flies a half sine: 300 pixels to the right over the full span and up to 200 high.
    // At frame 30, t is 0.5 and it is at the top.
    double t = (f - 24) / 12;
    ShadedBox(p.cr, ChairX(*p.line) + 320 + t * 300,
              ChairY(*p.line) + 40 - 200 * std::sin(t * M_PI), 24, 60, Hex("#7a4a14"), 4, 3);
  }
}

void HeroBereKrabici(TPaint& p) {
  double t = p.T();
  TSeatedPose pose;
  pose.lean = Bump(t, 0, 1);
  // Both terms turn the arm downwards. At t = 0.5 its angle is -0.2 + 0.48 + 1.6 = 1.88, a little
  // past straight down, as if reaching beside the chair.
  pose.armRaise = -0.4 * Bump(t, 0, 1);
  pose.armAngle = 1.6 * Bump(t, 0, 1);
  Seated(p, pose);
  if (t > 0.4 && t < 0.9) {
    // The box is placed from the chair, not from the hand, and rises 100 pixels between t = 0.4
    // and 0.9. A change to the arm's motion needs this line adjusted as well.
    double bx = ChairX(*p.line) + 260, by = ChairY(*p.line) + 260 - (t - 0.4) * 200;
    ShadedBox(p.cr, bx, by, 90, 70, Hex("#c79a5b"), 4, 3);
  }
}

// The rod swings to `targetAngle`, lengthens by up to `reach` and shortens again between t0 and
// t1, then swings back to level by t = 1. t1 must be below 1 to leave time for the return.
// `variant` picks the catch: 1 the shorts, 2 a plain light box.
void RodReach(TPaint& p, double targetAngle, double reach, double t0, double t1, int variant) {
  double f = p.frame;
  double t = p.T();
  TSeatedPose pose;
  pose.rod = true;
  double out = Bump(t, t0, t1);
  pose.rodAngle = targetAngle * Ease(std::min(1.0, t / std::max(0.01, t0 + 0.05))) *
                  (out > 0 || t < t0 ? 1 : 0.3);
  // Replaces the angle set above once the reach is over. With t1 = 0.62 and a target of -0.25, t =
  // 0.81 is halfway back, so the angle is -0.125.
  if (t > t1) pose.rodAngle = targetAngle * (1 - Ease((t - t1) / (1 - t1)));
  pose.rodLength = 300 + reach * out;
  pose.armRaise = 0.3 + 0.3 * out;
  Seated(p, pose);
  // The catch hangs on the rod's tip on its way back.
  double ax = ChairX(*p.line) + 150, ay = ChairY(*p.line) + 200;
  double tipX = ax + std::cos(pose.rodAngle) * (pose.rodLength + 40),
         tipY = ay + std::sin(pose.rodAngle) * (pose.rodLength + 40);
  if (variant == 1 && f >= 10 && f < 90) {
    cairo_save(p.cr);
    cairo_translate(p.cr, tipX - 50, tipY);
    cairo_scale(p.cr, 0.7, 0.7);
    TLayoutLine shorts;
    shorts.x = 0;
    shorts.y = 0;
    shorts.w = 140;
    shorts.h = 110;
    // The copy keeps the frame and the Cairo context but points to a made-up line, so the shared
    // painter draws in a 140 by 110 box at the origin, which the translate above has moved to the
    // tip. `shorts` lives on the stack, so `q` must not outlive this block.
    TPaint q = p;
    q.line = &shorts;
    ScenePainters().at("shorts")(q);
    cairo_restore(p.cr);
  } else if (variant == 2 && f >= 23) {
    ShadedBox(p.cr, tipX - 40, tipY, 80, 50, Hex("#e6e0d4"), 6, 3);
  }
}

// A negative angle reaches up and a positive one down. Here the rod is longest at t = 0.32, at 300
// + 800 = 1100 pixels.
void HeroBereTrenky(TPaint& p) { RodReach(p, -0.25, 800, 0.02, 0.62, 1); }
void HeroBereBrusle(TPaint& p) { RodReach(p, 0.35, 700, 0.05, 0.82, 2); }

void HeroBerePrut(TPaint& p) {
  double t = p.T();
  TSeatedPose pose;
  pose.lean = Bump(t, 0, 0.8);
  pose.armAngle = 1.4 * Bump(t, 0, 0.7);
  // The rod appears shortly after the arm is lowest (t = 0.35), so it seems to be picked up from
  // beside the chair.
  pose.rod = t > 0.45;
  pose.rodAngle = -1.2;
  pose.rodLength = 300;
  Seated(p, pose);
}

void HeroDavaHacek(TPaint& p, bool beam) {
  double t = p.T();
  TSeatedPose pose;
  // The beam version stretches the arm up, briefly past a raise of 1. The other turns it backwards
  // over the chair: at t = 0.5 the angle is -2.44, which puts the hand about 107 pixels left of
  // the arm's start, while the body leans back.
  pose.armRaise = beam ? 1.0 * Bump(t, 0, 1) + 0.2 * Bump(t, 0.3, 0.9) : 0.2;
  pose.armAngle = beam ? -0.3 * Bump(t, 0, 1) : -2.0 * Bump(t, 0, 1);
  pose.lean = beam ? 0 : -0.4 * Bump(t, 0, 1);
  Seated(p, pose);
}
void HeroDavaHacekKreslo(TPaint& p) { HeroDavaHacek(p, false); }
void HeroDavaHacekTram(TPaint& p) { HeroDavaHacek(p, true); }

void HeroDavaTrenky(TPaint& p) {
  double t = p.T();
  TSeatedPose pose;
  pose.armRaise = Bump(t, 0, 1);
  pose.armAngle = -0.6 * Bump(t, 0.2, 1);
  Seated(p, pose);
  // The garment rises 200 pixels and sinks again on its own curve, then is gone from t = 0.85,
  // before the arm is back at rest.
  if (t < 0.85) {
    double hx = ChairX(*p.line) + 300, hy = ChairY(*p.line) + 80 - 200 * Bump(t, 0, 1);
    ShadedBox(p.cr, hx, hy, 70, 50, Hex("#e86aa0"), 8, 3);
  }
}

void HeroDavaKola(TPaint& p) {
  double t = p.T();
  TSeatedPose pose;
  pose.lean = Bump(t, 0, 1);
  pose.armAngle = 1.6 * Bump(t, 0, 1);
  // The legs vanish at t = 0.6, just after the arm's lowest point at 0.5, so the change happens
  // while he is bent down.
  Seated(p, pose, t > 0.6);
}

void HeroPritahuje(TPaint& p, bool success) {
  double t = p.T(), f = p.frame;
  TSeatedPose pose;
  pose.rod = true;
  pose.rodAngle = -0.5;
  pose.rodLength = 360;
  pose.armRaise = 0.4 + 0.3 * std::sin(f * 0.8);
  pose.lean = -0.5 * Bump(t, 0, 1);
  // On success the chair travels up to 260 pixels and is back by t = 0.95. On failure it only
  // trembles by at most 12 pixels, with the strength fading in and out.
  double roll = success ? 260 * Bump(t, 0.1, 0.95) : 12 * std::sin(f * 1.3) * Bump(t, 0, 1);
  cairo_save(p.cr);
  // The shift moves chair, hero and rod together. It is undone before the strain drops, which
  // therefore stay put while the chair trembles.
  cairo_translate(p.cr, roll, 0);
  pose.beer = success && f >= 60;
  Seated(p, pose, success || p.line->Num("wheels", 0) != 0);
  cairo_restore(p.cr);
  // Half of the bump's height is passed from t = 0.4 to 0.8. The drops climb 6 pixels a frame and
  // start over every six frames.
  if (!success && Bump(t, 0.3, 0.9) > 0.5) {  // strain drops
    SetRgb(p.cr, Hex("#8ac8f0"));
    for (int k = 0; k < 3; ++k) {
      cairo_arc(p.cr, ChairX(*p.line) + 100 + k * 40, ChairY(*p.line) - 40 - (int(f) % 6) * 6, 7, 0,
                2 * M_PI);
      cairo_fill(p.cr);
    }
  }
}
void HeroPritahujeNo(TPaint& p) { HeroPritahuje(p, false); }
void HeroPritahujeYes(TPaint& p) { HeroPritahuje(p, true); }

void HeroOtvirak(TPaint& p) {
  double f = p.frame;
  TSeatedPose pose;
  pose.beer = true;
  pose.armRaise = 0.4 + 0.4 * Bump(f, 30, 70);
  pose.armAngle = -0.3 * Bump(f, 60, 72);
  Seated(p, pose);
  if (f >= 32 && f < 89) {  // the opener in the other hand
    double ox = ChairX(*p.line) + 260, oy = ChairY(*p.line) + 120;
    ShadedBox(p.cr, ox, oy, 60, 20, Hex("#b03030"), 6, 3);
  }
  if (f >= 66 && f < 86) {  // foam
    // Runs from 0 at frame 66 to 0.95 at frame 85; the bubbles rise by 80 * k and fade out with
    // it.
    double k = (f - 66) / 20;
    SetRgb(p.cr, {1, 1, 1}, 1 - k);
    for (int b = 0; b < 6; ++b) {
      cairo_arc(p.cr, ChairX(*p.line) + 280 + b * 8, ChairY(*p.line) + 90 - k * 80 - b * 10, 9, 0,
                2 * M_PI);
      cairo_fill(p.cr);
    }
  }
}

void HeroVstane(TPaint& p) {
  BOX;
  double t = p.T();
  // Painted without legs and before either version of the hero, so the chair stays the same when
  // the seated figure gives way to the standing one.
  PaintArmchair(cr, ChairX(L), ChairY(L), true);
  if (t < 0.6) {
    TSeatedPose pose;
    pose.beer = false;
    // Rising stops at 0.8, a lift of 96 pixels, because from t = 0.6 the standing figure takes
    // over.
    pose.rise = Ease(t / 0.6) * 0.8;
    pose.lean = Ease(t / 0.6);
    PaintSeatedHero(cr, ChairX(L), ChairY(L), pose);
  } else {
    // Standing in front of the armchair: the last frame is the hero at the stand-up point.
    double sx = 0, sy = 0;
    // Point() leaves sx and sy alone when the layout has no `stand`, and the hero would then be
    // painted at the scene's origin. The default height of 380 is the same as the generator's
    // kHeroHeight.
    L.Point("stand", sx, sy);
    THeroPose pose;
    pose.facing = 7;
    PaintHero(cr, sx, sy, L.Num("height", 380), pose);
  }
}

void HeroBereMagnet(TPaint& p) {
  double f = p.frame;
  TSeatedPose pose;
  pose.armRaise = 0.5 * Bump(f, 10, 66);
  pose.lean = 0.3 * Bump(f, 0, 20);
  Seated(p, pose);
  double bx = ChairX(*p.line) + 250, by = ChairY(*p.line) + 180;
  ShadedBox(p.cr, bx, by, 100, 70, Hex("#c79a5b"), 4, 3);
  if (f > 20) {
    // The magnet rises from the box and pulls at the iron things.
    double up = std::min(1.0, (f - 20) / 15);
    double mx = bx + 50, my = by - 20 - 60 * up;
    cairo_new_path(p.cr);
    cairo_arc(p.cr, mx, my, 26, 0, M_PI);
    cairo_set_line_width(p.cr, 20);
    SetRgb(p.cr, {0.2, 0.14, 0.11});
    cairo_stroke(p.cr);
    cairo_arc(p.cr, mx, my, 26, 0, M_PI);
    cairo_set_line_width(p.cr, 13);
    cairo_set_source_rgb(p.cr, 0.85, 0.15, 0.15);
    cairo_stroke(p.cr);
    if (f > 35 && f < 66) {
      SetRgb(p.cr, Hex("#f4e060"), 0.7);
      cairo_set_line_width(p.cr, 4);
      for (int k = 0; k < 6; ++k) {
        // Six arcs 22 pixels apart, all growing by 12 a frame and starting over every five frames.
        // At frame 37 the radii go from 74 to 184.
        double r = 50 + (int(f) % 5) * 12 + k * 22;
        cairo_arc(p.cr, mx, my + 30, r, M_PI * 0.1, M_PI * 0.9);
        cairo_stroke(p.cr);
      }
    }
  }
}

void HeroOpravujeTv(TPaint& p) {
  BOX;
  double t = p.T();
  double sx = 0, sy = 0;
  L.Point("stand", sx, sy);
  THeroPose pose;
  pose.facing = 1;
  pose.armRaise = Bump(t, 0.05, 0.95);
  pose.bend = 0.3 * Bump(t, 0.05, 0.95);
  PaintHero(cr, sx, sy, L.Num("height", 380), pose);
  // Sparks are allowed from about t = 0.26 to 0.74 while the arm is well raised, and they flicker
  // two frames on, two frames off.
  if (Bump(t, 0.2, 0.8) > 0.3 && p.frame % 4 < 2) {
    SetRgb(cr, Hex("#fff080"));
    for (int k = 0; k < 5; ++k) {
      cairo_arc(cr, sx + 120 + k * 12, sy - 300 - (k % 2) * 20, 6, 0, 2 * M_PI);
      cairo_fill(cr);
    }
  }
}

// ---- people of the other places ----

struct TLook {
  // With `scarf` set, `hair` is the scarf's colour. With `dress` set, legs and arms use `skin`, so
  // `bottom` does not show. Initialisers below are positional, so new fields belong at the end.
  TRgb top, bottom, hair, skin;
  bool dress, beret, scarf, glasses;
};

struct TBody {
  double armL = 0.2, armR = 0.2;  // radians from hanging down, outward
  double legL = 0, legR = 0;      // outward spread
  double lean = 0, jump = 0, twist = 0;
  bool mouthOpen = false;
};

// Uses the same 380-high units as PaintHero, but always faces the viewer. The shadow is painted
// before the scale, hence its explicit `* s`, and before the lean and jump, so it stays on the
// floor. The rotation turns the body about the feet.
void PaintPerson(cairo_t* cr, double fx, double fy, double height, const TLook& look,
                 const TBody& b) {
  const double s = height / 380;
  cairo_save(cr);
  cairo_translate(cr, fx, fy);
  FloorShadow(cr, 0, -2, 60 * s, 12 * s);
  cairo_scale(cr, s, s);
  cairo_translate(cr, b.lean * 30, -b.jump);
  cairo_rotate(cr, b.lean * 0.08);
  const double hipY = -170, shY = -290;
  for (int side = -1; side <= 1; side += 2) {
    double spread = side < 0 ? b.legL : b.legR;
    double footX = side * (20 + 60 * std::sin(spread)),
           footY = -std::max(0.0, std::cos(spread) - 1) * 100;
    Limb(cr, side * 18, hipY, footX, footY - 10, look.dress ? look.skin : look.bottom, 22);
    ShadedEllipse(cr, footX + side * 6, footY - 6, 20, 9, look.dress ? Hex("#c83a5a") : kShoes, 3);
  }
  // Body (dress or jacket), with a twist squeezing it.
  double half = 48 * (1 - 0.3 * std::fabs(b.twist));
  cairo_new_path(cr);
  cairo_move_to(cr, -half, shY);
  cairo_line_to(cr, half, shY);
  if (look.dress) {
    cairo_line_to(cr, half * 0.7, hipY - 20);
    cairo_line_to(cr, half * 1.9, hipY + 70);
    cairo_line_to(cr, -half * 1.9, hipY + 70);
    cairo_line_to(cr, -half * 0.7, hipY - 20);
  } else {
    cairo_line_to(cr, half * 1.1, hipY + 20);
    cairo_line_to(cr, -half * 1.1, hipY + 20);
  }
  cairo_close_path(cr);
  FillShaded(cr, look.top, shY, hipY + 70, 5);
  for (int side = -1; side <= 1; side += 2) {
    // 0 hangs straight down, pi/2 points outwards and larger angles go above the shoulder: 2.8
    // puts the hand about 42 out and 118 up.
    double a = side < 0 ? b.armL : b.armR;
    double sx = side * half * 0.95, sy = shY + 14;
    double hx = sx + side * std::sin(a) * 125, hy = sy + std::cos(a) * 125;
    Limb(cr, sx, sy, (sx + hx) / 2 + side * 6, (sy + hy) / 2, look.dress ? look.skin : look.top,
         20);
    Limb(cr, (sx + hx) / 2 + side * 6, (sy + hy) / 2, hx, hy, look.dress ? look.skin : look.top,
         18);
    ShadedEllipse(cr, hx, hy, 12, 12, look.skin, 3);
  }
  double hx = b.twist * 8, hy = shY - 46;
  if (!look.beret && !look.scarf)
    ShadedEllipse(cr, hx, hy - 4, 50, 52, look.hair, 4);  // hair behind
  ShadedEllipse(cr, hx, hy, 38, 42, look.skin, 4);
  for (int e = -1; e <= 1; e += 2) {
    SetRgb(cr, kInk);
    cairo_arc(cr, hx + e * 14, hy - 4, 5, 0, 2 * M_PI);
    cairo_fill(cr);
  }
  if (look.glasses) {
    ShadedBox(cr, hx - 30, hy - 14, 26, 18, Hex("#101010"), 4, 2);
    ShadedBox(cr, hx + 4, hy - 14, 26, 18, Hex("#101010"), 4, 2);
  }
  if (b.mouthOpen)
    ShadedEllipse(cr, hx, hy + 22, 8, 7, Hex("#8a2a2a"), 2);
  else
    Line(cr, hx - 8, hy + 22, hx + 8, hy + 22, Hex(look.dress ? "#c82a4a" : "#5a2a2a"), 4);
  if (look.beret) {
    ShadedEllipse(cr, hx - 6, hy - 36, 46, 16, Hex("#2a2a3a"), 4);
  } else if (look.scarf) {
    cairo_new_path(cr);
    cairo_arc(cr, hx, hy - 6, 46, M_PI, 2 * M_PI);
    cairo_line_to(cr, hx + 40, hy + 30);
    cairo_line_to(cr, hx - 40, hy + 30);
    cairo_close_path(cr);
    FillShaded(cr, look.hair, hy - 52, hy + 30, 4);
    // Filling the scarf covers the face painted earlier, so a smaller face goes on top and the
    // eyes and mouth are drawn again. For scarf wearers that last mouth is a closed one, whatever
    // `mouthOpen` holds.
    ShadedEllipse(cr, hx, hy + 4, 32, 34, look.skin, 3);
    for (int e = -1; e <= 1; e += 2) {
      SetRgb(cr, kInk);
      cairo_arc(cr, hx + e * 12, hy, 4, 0, 2 * M_PI);
      cairo_fill(cr);
    }
    Line(cr, hx - 8, hy + 20, hx + 8, hy + 20, Hex("#5a2a2a"), 3);
  } else {
    ShadedEllipse(cr, hx, hy - 34, 42, 18, look.hair, 3);  // fringe
  }
  cairo_restore(cr);
}

// Without feetx and feety the figure stands in the middle of its box, 6 pixels above the bottom
// edge.
double FeetX(const TLayoutLine& L) { return L.Num("feetx", L.x + L.w / 2); }
double FeetY(const TLayoutLine& L) { return L.Num("feety", L.y + L.h - 6); }

void PaintPainterFigure(TPaint& p) {
  BOX;
  double t = p.T();
  // The easel with a canvas, then the painter at it.
  double ex = x + w * 0.72, ey = FeetY(L);
  Line(cr, ex - 60, ey, ex, ey - 300, Hex("#8a5a34"), 10);
  Line(cr, ex + 60, ey, ex, ey - 300, Hex("#8a5a34"), 10);
  ShadedBox(cr, ex - 80, ey - 300, 160, 130, Hex("#fbf6ea"), 3, 4);
  SetRgb(cr, Hex("#4a90d0"));
  cairo_arc(cr, ex - 20, ey - 240, 30, 0, 2 * M_PI);
  cairo_fill(cr);
  SetRgb(cr, Hex("#e8a020"));
  // The painted patch grows downwards from 24 to 60 pixels as t goes from 0 to 1.
  cairo_rectangle(cr, ex + 10, ey - 260, 50, 60 * (0.4 + 0.6 * t));
  cairo_fill(cr);
  TLook look{Hex("#e8e0d0"), Hex("#4a4a6a"), Hex("#2a2a3a"), kSkin, false, true, false, false};
  TBody b;
  b.armR = 1.3 + 0.3 * std::sin(t * 2 * M_PI);
  b.armL = 0.4;
  PaintPerson(cr, FeetX(L), FeetY(L), L.Num("height", 330), look, b);
}

void PaintOldWoman(TPaint& p) {
  BOX;
  double t = p.T();
  TLook look{Hex("#7a5a8a"), Hex("#4a3a4a"), Hex("#c84a4a"), Hex("#f0d0b8"),
             true,           false,          true,           false};
  TBody b;
  b.lean = 0.2 * std::sin(t * 2 * M_PI);
  b.armR = 0.5;
  b.armL = 0.25 + 0.1 * std::sin(t * 4 * M_PI);
  double fx = FeetX(L), fy = FeetY(L), hh = L.Num("height", 300);
  PaintPerson(cr, fx, fy, hh, look, b);
  // Her cane and her handbag.
  double s = hh / 380;
  Line(cr, fx + 70 * s, fy, fx + 64 * s, fy - 190 * s, Hex("#5a3a20"), 8);
  ShadedBox(cr, fx - 100 * s, fy - 160 * s, 50 * s, 40 * s, Hex("#3a2a20"), 6, 3);
}

void PaintAgent(TPaint& p) {
  BOX;
  double t = p.T();
  TLook look{Hex("#2a2a32"), Hex("#1e1e26"), Hex("#101010"), Hex("#e8c0a0"),
             false,          false,          false,          true};
  TBody b;
  b.armL = 0.15 + 0.05 * std::sin(t * 2 * M_PI);
  b.armR = 0.15 - 0.05 * std::sin(t * 2 * M_PI);
  b.lean = 0.05 * std::sin(t * 2 * M_PI);
  PaintPerson(cr, FeetX(L), FeetY(L), L.Num("height", 360), look, b);
  // The earpiece's curly cable.
  double s = L.Num("height", 360) / 380;
  Line(cr, FeetX(L) + 38 * s, FeetY(L) - 330 * s, FeetX(L) + 44 * s, FeetY(L) - 270 * s,
       Hex("#d8d8d8"), 3);
}

// Six dances; every one starts and ends in the same standing pose.
TBody Dance(int dance, double t) {
  TBody b;
  // `s` makes one swing per cycle and `s2` two. Taking the absolute value doubles the beats again,
  // so case 3 jumps four times.
  double s = std::sin(t * 2 * M_PI), s2 = std::sin(t * 4 * M_PI);
  switch (dance) {
    case 0:  // hip sway
      b.lean = 0.8 * s;
      b.armL = 0.5 + 0.3 * s;
      b.armR = 0.5 - 0.3 * s;
      break;
    case 1:  // arms up, waving
      b.armL = 0.2 + 2.6 * std::fabs(s);
      b.armR = 0.2 + 2.6 * std::fabs(s);
      b.lean = 0.3 * s2;
      break;
    case 2:  // a twirl
      b.twist = s;
      b.armL = 1.5 * std::fabs(s);
      b.armR = 1.5 * std::fabs(s);
      break;
    case 3:  // jumps
      b.jump = 50 * std::fabs(s2);
      b.legL = b.legR = 0.3 * std::fabs(s2);
      b.armL = b.armR = 0.2 + 1.2 * std::fabs(s2);
      break;
    case 4:  // kicks
      // The positive half of the sine kicks the right leg and the negative half the left, so the
      // two never kick together.
      b.legR = 0.9 * std::max(0.0, s);
      b.legL = 0.9 * std::max(0.0, -s);
      b.armL = b.armR = 1.0;
      break;
    default:  // shimmy
      b.lean = 0.3 * s2;
      b.armL = 1.2 + 0.4 * s2;
      b.armR = 1.2 - 0.4 * s2;
      b.mouthOpen = std::fabs(s) > 0.7;
      break;
  }
  return b;
}

void PaintDancer(TPaint& p) {
  BOX;
  // Each other value, or no `dancer` key, gives the dark-haired look.
  bool blonde = L.Str("dancer") == "Curley";
  TLook look{blonde ? Hex("#d83a4a") : Hex("#3a6ad8"),
             Hex("#2a2a2a"),
             blonde ? Hex("#f4d060") : Hex("#2a1a1a"),
             blonde ? kSkin : Hex("#c89070"),
             true,
             false,
             false,
             false};
  // The layout counts dances from 1 and Dance() from 0, so dance=6 becomes 5 and reaches the
  // default case, as does a number outside 1 to 6.
  PaintPerson(cr, FeetX(L), FeetY(L), L.Num("height", 340), look,
              Dance(int(L.Num("dance", 1)) - 1, p.T()));
}

}  // namespace

// The keys are the art names used in the layout files, so renaming one breaks the lines that use
// it. Assigning through [] silently replaces a painter already registered under the same key.
void AddFigurePainters(std::map<std::string, TPainter>& m) {
  m["seated_stay"] = PaintSeatedStay;
  m["seated_talk"] = PaintSeatedTalk;
  m["armchair"] = PaintEmptyArmchair;
  m["hero_lekne"] = HeroLekne;
  m["hero_bere_krabici"] = HeroBereKrabici;
  m["hero_bere_trenky"] = HeroBereTrenky;
  m["hero_bere_prut"] = HeroBerePrut;
  m["hero_bere_brusle"] = HeroBereBrusle;
  m["hero_dava_hacek_kreslo"] = HeroDavaHacekKreslo;
  m["hero_dava_hacek_tram"] = HeroDavaHacekTram;
  m["hero_dava_trenky"] = HeroDavaTrenky;
  m["hero_dava_kola"] = HeroDavaKola;
  m["hero_pritahuje_no"] = HeroPritahujeNo;
  m["hero_pritahuje_yes"] = HeroPritahujeYes;
  m["hero_otvirak"] = HeroOtvirak;
  m["hero_vstane"] = HeroVstane;
  m["hero_bere_magnet"] = HeroBereMagnet;
  m["hero_opravuje_tv"] = HeroOpravujeTv;
  m["painter"] = PaintPainterFigure;
  m["old_woman"] = PaintOldWoman;
  m["agent"] = PaintAgent;
  m["dancer"] = PaintDancer;
}
