// Mercury to Pluto on Kepler ellipses with polynomial elements, made geocentric with the Earth's place;
// their motion decides the retrograde flag and the light-time shift.
#include <cmath>
#include <cstdint>

#include "engine/tests/reference/chart_work.h"

namespace engine::reference {

namespace {

// Per planet: M, e, omega, Omega, i as c0, c1, c2 (degrees, e dimensionless), then a (AU).
struct PlanetElements {
    double el[5][3];
    double a;
};

constexpr int kPlanetCount = 8;

constexpr PlanetElements kMainElements[kPlanetCount] = {
    {{{102.27938, 149472.5153, 0.000007},
      {0.20561421, 0.00002046, -0.00000003},
      {28.753753, 0.3702806, 0.0001208},
      {47.145944, 1.1852083, 0.0001739},
      {7.002881, 0.0018608, -0.0000183}},
     0.3870986},
    {{{212.60322, 58517.80387, 0.001286},
      {0.00682069, -0.00004774, 0.000000091},
      {54.384186, 0.5081861, -0.0013864},
      {75.779647, 0.89985, 0.00041},
      {3.393631, 0.0010058, -0.000001}},
     0.7233316},
    {{{319.529425, 19139.8585, 0.000196},
      {0.0933112, 0.000092064, -0.000000077},
      {285.43177, 1.0697667, 0.0001313},
      {48.786422, 0.7709917, -0.0000014},
      {1.850333, -0.000675, 0.0000126}},
     1.5236883},
    {{{224.543, 3034.492, 0},
      {0.047923, -0.000016, 0},
      {274.27, 0.62, 0},
      {99.4751, 1.01, 0},
      {1.3097314, -0.005, 0}},
     5.2027},
    {{{174.8704, 1222.1346, 0},
      {0.055332, 0.0001, 0},
      {338.662, 1.09, 0},
      {112.426, 0.87, 0},
      {2.4898, -0.0047, 0}},
     9.538843},
    {{{74.02834, 428.35, 0},
      {0.04715, 0.00031, 0},
      {95.855, 0.99, 0},
      {73.49, 0.51, 0},
      {0.772917, 0.0001, 0}},
     19.18},
    {{{41.29466, 218.962, 0},
      {0.00838, 0.00008, 0},
      {273.099, -0.24, 0},
      {130.647, 1.11, 0},
      {1.7796, -0.0095, 0}},
     30.6},
    {{{229.09, 145.79667, 0},
      {0.2478, 0.0007, 0},
      {114.0358, -0.265, 0},
      {108.9975, 1.35, 0},
      {17.1483, -0.0161, 0}},
     39.87},
};

// Jupiter to Pluto before about 1600 (T < -3).
constexpr PlanetElements kEarlyElements[5] = {
    {{{225.32833, 3034.69202, -0.000722},
      {0.04833475, 0.00016418, -0.0000004676},
      {273.277558, 0.5994317, 0.00070405},
      {99.443414, 1.01053, 0.00035222},
      {1.308736, -0.0056961, 0.0000039}},
     5.202561},
    {{{175.46622, 1221.55147, -0.000502},
      {0.05589232, -0.0003455, -0.000000728},
      {338.3078, 1.0852207, 0.00097854},
      {112.790414, 0.8731951, -0.00015218},
      {2.492519, -0.0039189, -0.00001549}},
     9.554747},
    {{{72.64878, 428.37911, 0.000079},
      {0.0463444, -0.00002658, 0.000000077},
      {98.071581, 0.985765, -0.0010745},
      {73.477111, 0.4986678, 0.0013117},
      {0.772464, 0.0006253, 0.0000395}},
     19.21814},
    {{{41.29466, 218.962, 0},
      {0.00838, 0.00008, 0},
      {273.099, -0.24, 0},
      {130.647, 1.11, 0},
      {1.7796, -0.0095, 0}},
     30.6},
    {{{229.559365, 145.31771, 0},
      {0.248375, 0.000785, 0},
      {113.789095, -0.14193, 0},
      {108.97075, 1.361975, 0},
      {17.14778, -0.01095, 0}},
     39.7025},
};

// Jupiter, Saturn and Uranus for 1900..1999, one row per decade, in units of 0.1 arcminute.
constexpr int8_t kJupiterYears[100] = {
    -50, -30, 20,  70,  90,  90,  70,  30,  0,   -30, -40, -40, -30, 0,  30,  60,  70,  70,  60,  40,
    10,  0,   -10, -20, -30, -50, -50, -40, -30, 0,   10,  22,  20,  12, 0,   -20, -50, -60, -50, -30,
    0,   30,  40,  30,  0,   -30, -53, -80, -80, -50, -10, 40,  70,  83, 80,  40,  0,   -30, -60, -70,
    -43, 0,   40,  80,  90,  80,  50,  0,   -20, -40, -40, -30, -10, 20, 50,  70,  64,  50,  30,  10,
    0,   -10, -20, -30, -40, -50, -50, -40, -20, -10, 0,   4,   4,   -4, -20, -33, -50, -60, -50, -36,
};
constexpr int8_t kSaturnYears[100] = {
    -5,   5,    8,    13,   17,   18,   18,   15,  6,    0,    -20,  -30,  -50,  -70,  -80,  -80,  -90,
    -90,  -90,  -90,  -90,  -90,  -80,  -70,  -60, -32,  -22,  0,    14,   28,   48,   64,   76,   88,
    101,  112,  127,  127,  127,  120,  110,  90,  70,   40,   20,   0,    -14,  -30,  -56,  -70,  -96,
    -100, -113, -128, -128, -120, -110, -100, -90, -74,  -62,  -48,  -40,  -24,  -14,  -6,   2,    0,
    0,    -8,   -19,  -30,  -50,  -65,  -80,  -93, -110, -110, -120, -128, -128, -128, -128, -128, -126,
    -100, -80,  -60,  -38,  -16,  0,    22,   44,  64,   82,   103,  120,  127,  127,  127,
};
constexpr int8_t kUranusYears[100] = {
    6,   9,   11,  12,  12,  10,  6,   3,   0,  -4, -6, -7, -4, -2, 0,  3,  5,   5,   4,   1,
    -3,  -5,  -12, -14, -16, -14, -12, -9,  -5, -2, 0,  0,  0,  -2, -5, -8, -9,  -10, -11, -8,
    -4,  0,   5,   8,   13,  12,  10,  9,   6,  3,  0,  -1, 0,  0,  3,  7,  12,  14,  15,  14,
    12,  9,   3,   -3,  -7,  -10, -10, -10, -7, -5, -3, 0,  0,  0,  -2, -8, -12, -16, -19, -19,
    -19, -18, -14, -10, -4,  0,   0,   0,   0,  -2, -4, -6, -7, -8, -6, -3, 0,   4,   10,  15,
};

}  // namespace

int YearCorrection(int year, Body body) {
    const int y = year - 1900;
    if (y < 0 || y > 99) return 0;
    switch (body) {
        case kJupiter:
            return kJupiterYears[y];
        case kSaturn:
            return kSaturnYears[y];
        case kUranus:
            return kUranusYears[y];
        default:
            return 0;
    }
}

double PlutoCorrection(int y) {
    if (y <= 6) return -0.028;
    if ((y >= 7 && y <= 17) || y == 89 || y == 90) return -0.023;
    if (y >= 18 && y <= 31) return -0.01;
    if (y >= 43 && y <= 55) return 0.02;
    if (y >= 56 && y <= 75) return 0.028;
    if (y >= 76 && y <= 84) return 0.017;
    if (y == 85 || y == 86) return 0.0117;
    if (y >= 91) return -0.0317;
    return 0;
}

void ComputePlanets(ChartWork& w, std::array<char, kBodyCount>& flags) {
    const double t = w.t;
    const double t2 = w.t2;
    const SunState& earth = w.sun;
    // The Earth's term of the motion in longitude depends on the planet only through lambda.
    const double earthAngle = earth.gammaE + earth.le;
    const double nutation = w.deltaPsi * kArcsecDeg;

    for (int n = 0; n < kPlanetCount; ++n) {
        const PlanetElements& pe = (n >= 3 && t < -3) ? kEarlyElements[n - 3] : kMainElements[n];
        double v[5];
        for (int k = 0; k < 5; ++k)
            v[k] = w.Reduce(pe.el[k][1] * t + pe.el[k][0] + pe.el[k][2] * t2) * kDegToRad;
        const double m = v[0];
        const double e = v[1] * kRadToDeg;
        const double a = pe.a;

        double ea = m;
        for (int i = 0; i < 5; ++i) ea = std::sin(ea) * e + m;
        const double sinE = std::sin(ea);
        const double xp = (std::cos(ea) - e) * a;
        const double yp = sinE * a * std::sqrt(1 - e * e);

        const double cw = std::cos(v[2]);
        const double sw = std::sin(v[2]);
        const double x1 = cw * xp - sw * yp;
        const double y1 = sw * xp + cw * yp;

        const double cn = std::cos(v[3]);
        const double sn = std::sin(v[3]);
        const double ci = std::cos(v[4]);
        const double x = cn * x1 - ci * y1 * sn;
        const double y = sn * x1 + ci * y1 * cn;
        const double z = std::sin(v[4]) * y1;

        const Polar helio = RectToPolar(x, y, z);
        const Polar geo = RectToPolar(x - earth.xe, y - earth.ye, z);
        const double r = helio.r;
        const double speed = std::sqrt(2 / r - 1 / a) * kGauss;
        const double gamma = ArcCos(std::sqrt(a) * kGauss * e * sinE / r / speed);
        const double lambda = geo.lambda;
        const double motion =
            (std::sin(gamma + helio.lambda - lambda) * speed - std::sin(earthAngle - lambda) * earth.ve) /
            geo.r * kRadToDeg;
        flags[kMercury + n] = motion < 0 ? 'R' : ' ';
        const double tau = geo.r * motion / kLightSpeed;
        w.bodies[kMercury + n] = w.Reduce(lambda * kRadToDeg + nutation - tau);
    }
}

void ApplyYearCorrections(ChartWork& w) {
    const int y = w.year - 1900;
    if (y >= 0 && y <= 99) {
        for (Body b : {kJupiter, kSaturn, kUranus}) {
            w.bodies[b] = w.Reduce(YearCorrection(w.year, b) * 0.0016666666 + w.bodies[b]);
        }
    }
    if (y == 82 || y == 83) w.bodies[kSaturn] = w.Reduce(w.bodies[kSaturn] - 0.027);
    w.bodies[kPluto] = w.Reduce(w.bodies[kPluto] + PlutoCorrection(y));
}

}  // namespace engine::reference
