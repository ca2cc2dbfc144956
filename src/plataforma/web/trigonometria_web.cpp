// The sine and cosine of the module without the reduction of huge angles.
// musl reduces an angle of more than some 1.6 million radians with 2/pi
// written out to the precision of the widest long double: a table and code
// that take some 3.5 KB of the module, compressed, more than sin and cos
// themselves. The game asks only for the angles of a clock's hands, a few
// turns at most, which musl reduces on its own faster path, so their values
// stay exactly musl's. The build sends the huge ones here (the linker's
// --wrap); such an angle reads as a whole number of turns, the angle 0.
extern "C" {

// The name is the linker's: --wrap=F sends every call of F to __wrap_F.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
int __wrap___rem_pio2_large(const double* /*x*/, double* y, int /*e0*/, int /*nx*/, int /*prec*/) {
    y[0] = 0;
    y[1] = 0;
    return 0;
}
}
