#pragma once
// InvertCurve: the position in [low, high] at which a rising or falling
// curve reaches target, by bisection; it stops when the value is within
// valueTolerance or the interval is narrower than positionTolerance.
template <class Curve>
double InvertCurve(double target, double low, double high, Curve curve, double valueTolerance,
                   double positionTolerance) {
    double g = curve(low);
    while (!(g - target <= valueTolerance && target - g <= valueTolerance) && low < high - positionTolerance) {
        const double m = (low + high) / 2.0;
        const double o = curve(m);
        // Exactly one of the two holds when the target lies between g and o.
        if ((target < o) != (target <= g)) {
            high = m;
        } else {
            low = m;
            g = o;
        }
    }
    return low;
}
