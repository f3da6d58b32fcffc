#pragma once

#include <cmath>

#include "geometry/mesh.h"
#include "geometry/tool.h"

// Where the involute a generating rack cuts really begins: the form point
// (ISO 21771, the form diameter dFf). One computation that the
// geometry, the drawing and the load capacity share.
namespace geometry {

// The rack of `tool` in the transverse section, in the frame rolling on the
// reference circle: u along the rolling line, v the height above it, away
// from the gear centre; the rack tooth centred on u = 0 cuts the space
// centred on the gear's +x axis, and its side u > 0 is followed.
struct RackSection {
    double r;       // reference radius, the rolling circle
    double rb;      // base radius
    double cosb;    // cos β: lengths along u are those of the normal section over it
    double xm;      // height of the datum line, xE·m
    double tanA;    // tan α of the normal section
    double alphaT;  // transverse profile angle
    double vTip;    // height of the tip line, which cuts the root circle
    double rho;     // tip fillet radius in the normal section, at most a full round
    double ucN;     // fillet centre: u in the normal section
    double vc;      //   and its height
    double thEnd;   // fillet angle where it meets the flank, π/2 − α
};

// The radius of the rack's tip fillet as it cuts at the generating shift
// xE, mm: ρfP·m, or less where that fillet would be wider than the rack's
// tip and becomes a full round of it.
double tipFilletRadius(double xE, double m, const Tool& tool);

// The same with what the module and the tool alone give worked out once,
// for a scan over many shifts: the same radius to the bit.
class TipFillet {
public:
    TipFillet(double m, const Tool& tool);
    double radius(double xE) const {
        const double xm = xE * m_;
        const double vTip = -(hfP_ - xE) * m_;
        const double halfAtTip = quarterPitch_ + (vTip - xm) * tanA_;
        const double fullRound = halfAtTip / roundDivisor_;
        if (rhoTool_ > fullRound) {
            return fullRound > 0 ? fullRound : 0;
        }
        return rhoTool_;
    }

private:
    double m_, hfP_, tanA_, quarterPitch_, roundDivisor_, rhoTool_;
};

// Where the rack's straight flank ends on the line of action, as a roll
// length from N (r the rolling radius, αt the transverse profile angle, vc
// and rho the fillet centre's height and radius): the form point where it
// is not negative, else the fillet undercuts.
inline double flankEndRoll(double r, double sinAlphaT, double vc, double rho) {
    const double vFlankEnd = vc - rho * std::sin(rackProfileAngle);
    return r * sinAlphaT + vFlankEnd / sinAlphaT;
}

// The rack of `tool` set to the generating shift xE on a gear of z teeth,
// normal module m, helix angle beta. A fillet wider than the rack's tip
// becomes a full round.
RackSection rackSection(double z, double xE, double m, double beta, const Tool& tool);

struct FormPoint {
    double rho;     // roll length from the base circle's tangency point N, >= 0, mm
    double d;       // form diameter dFf, sqrt(db² + (2ρ)²)
    bool undercut;  // the fillet's trochoid cuts the involute: ρ is where it crosses it
    // The fillet angle θ of the rack point whose envelope passes the form
    // point: the normal-section fillet point is (ucN + rho·sin θ, vc −
    // rho·cos θ); θ = thEnd where the straight flank ends (no undercut).
    double theta;
};

// The form point of a gear of z teeth, normal module m, helix angle beta,
// cut by `tool` at the generating shift xE. Without undercut it is where the
// rack's fillet ends its straight flank (ISO 21771); with it,
// the crossing of the fillet's trochoid with the involute. Within about
// 10^-5·m of the base circle the involute's polar angle, which grows with
// the cube of ρ, is below what doubles resolve: ρ may come out as 0 there.
FormPoint formPoint(double z, double xE, double m, double beta, const Tool& tool);

// A point of the gear in the transverse plane, in the rack's rolling frame:
// the tooth space's middle on the +x axis, mm.
struct SectionPoint {
    double x, y;
};

// The point of the gear cut by the rack point (u, v) whose profile normal
// has slope q: the rack touches the gear there when that normal passes
// through the pitch point.
SectionPoint envelopePoint(const RackSection& k, double u, double v, double q);

// What the rack's tip fillet cuts at fillet angle th (0 at the tip line):
// the trochoid of the root fillet, undercut included.
SectionPoint filletPoint(const RackSection& k, double th);

}  // namespace geometry
