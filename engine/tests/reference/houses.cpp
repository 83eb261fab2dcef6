// Sidereal angle, Ascendant, Medium Coeli and the cusps of the Placidus and the "GOH." systems.
#include <cmath>
#include <numbers>

#include "engine/calendar.h"
#include "engine/tests/reference/chart_work.h"

namespace engine::reference {

namespace {

int Opposite(int h) {
    return h <= 6 ? h + 6 : h - 6;
}

// ArcTan(num / den) where den may be exactly zero: the limit, +-pi/2 (and 0 for 0 / 0). The callers
// add pi by quadrant afterwards, so the side from which den reaches zero does not change their result.
double ArcTanOfQuotient(double num, double den) {
    if (den == 0) return num == 0 ? 0 : std::copysign(std::numbers::pi / 2, num);
    return std::atan(num / den);
}

// A longitude from its right ascension ra (radians, [0, 2 pi)).
double LongitudeOfRightAscension(double ra, double cosEps) {
    double x = std::atan(SafeTan(ra) / cosEps);
    if (x < 0) x += kPi;
    if (ra > kPi) x += kPi;
    return x;
}

void WriteCuspPair(const ChartWork& w, CuspWork& cw, double lambda, int h) {
    cw[h] = lambda * kRadToDeg;
    cw[Opposite(h)] = w.Reduce(lambda + kPi) * kRadToDeg;
}

// Placidus cusps settle within a handful of passes up to the polar circles; past them (no solution)
// the passes are capped so the computation always ends.
constexpr int kMaxPlacidusPasses = 200;

}  // namespace

double SiderealAngle(const ChartWork& w) {
    const double t = w.t;
    return ReduceAngle((0.051262 * t + 6.6460656 + 0.00002581 * w.t2 + w.hours) * 15 +
                           ReduceAngle(36000 * t, 360) + w.lambdaG + w.deltaPsi * w.cosEps / 3600,
                       360);
}

void ComputeAngles(ChartWork& w, CuspWork& cw) {
    const double rho = w.rho;
    cw[0] = w.ramc;

    double x = std::atan(SafeTan(rho) / w.cosEps);
    if (x < 0) x += kPi;
    if (rho > kPi) x += kPi;
    cw[10] = x * kRadToDeg;
    cw[4] = w.Reduce(x + kPi) * kRadToDeg;

    const double cosRho = std::cos(rho);
    x = ArcTanOfQuotient(cosRho, -std::sin(rho) * w.cosEps - w.tanPhi * w.sinEps);
    if (x < 0) x += kPi;
    if (cosRho < 0) x += kPi;
    cw[1] = x * kRadToDeg;
    cw[7] = w.Reduce(x + kPi) * kRadToDeg;
}

void PlacidusCusp(const ChartWork& w, CuspWork& cw, double k, double start, double f, int h) {
    double x = w.Reduce((start + 30) * kDegToRad);
    double y = x;
    for (int pass = 0; pass < kMaxPlacidusPasses; ++pass) {
        const double ad = ArcSin(std::sin(x) * k);
        y = w.Reduce((kHalfPi + ad) * 0.33333333333 * f + w.rho);
        double d = std::fabs(x - y);
        if (d > kPi) d = kTwoPi - d;
        if (!(d > 0.0002)) break;
        x = y;
    }
    WriteCuspPair(w, cw, LongitudeOfRightAscension(y, w.cosEps), h);
}

void PlacidusCusps(ChartWork& w, CuspWork& cw) {
    const double k = w.tanEps * w.tanPhi;
    PlacidusCusp(w, cw, k, cw[10], 1, 11);
    PlacidusCusp(w, cw, k, cw[11], 2, 12);
    PlacidusCusp(w, cw, k, cw[7], -2, 8);
    PlacidusCusp(w, cw, k, cw[8], -1, 9);
    w.modulus = 360;
}

void AscendantOf(const ChartWork& w, CuspWork& cw, double oa, int h) {
    oa = w.Reduce(oa);
    const double a = ArcTanOfQuotient(w.tanPhi, std::cos(oa));
    double lambda = ArcTanOfQuotient(std::cos(a) * SafeTan(oa), std::cos(a + w.eps));
    if (lambda < 0) lambda += kPi;
    if (oa > kPi) lambda += kPi;
    WriteCuspPair(w, cw, lambda, h);
}

void KochCusps(const ChartWork& w, CuspWork& cw) {
    const double o = cw[0] * kDegToRad + kHalfPi;
    const double delta = ArcSin(std::sin(cw[10] * kDegToRad) * w.sinEps);
    const double a = ArcSin(SafeTan(delta) * w.tanPhi);
    const double t = (a + kHalfPi) * 0.3333333333335;
    AscendantOf(w, cw, o + t, 2);
    AscendantOf(w, cw, o + t + t, 3);
    AscendantOf(w, cw, o - t - t, 11);
    AscendantOf(w, cw, o - t, 12);
}

}  // namespace engine::reference
