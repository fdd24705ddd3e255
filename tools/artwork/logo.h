// The logo picture: 320 x 110, top band rows 0-80, bottom band rows 81-109.
//
// Top band: the group's name in chunky chrome capitals (a sky ramp down to a
// bright horizon, a ground ramp below it, diagonal glints, a bevelled rim lit
// from the upper left), an extrusion towards the lower right, a dark outline,
// a faint drop shadow, two sparkles and a thin starfield; under it the tagline
// in small chrome letters between two fading rules. A name too wide for the
// band at the letters' full size is drawn in the widest narrower cut that
// fits, down to the narrowest; beyond that it is refused. Row 0 is plain
// background, so the band's roll-up at exit leaves it dark.
//
// Bottom band: a glowing horizon line over a checker floor running to a
// vanishing point, its far rows melting into haze. Rows 81 and 109 are plain
// background.
//
// The drawing is fixed code: the same name, tagline and scheme always give the
// same pixels.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "chrome_letters.h"
#include "indexed_picture.h"
#include "palette.h"

namespace artwork {

constexpr int kLogoWidth = 320;
constexpr int kLogoHeight = 110;
constexpr char kShippedName[] = "BROVEN";
constexpr char kShippedTagline[] = "CRACKTRO";
// Columns kept clear at each side of the band: the outline, the drop shadow
// and the sparkles reach a few past the letters, and nothing may touch the
// screen's edge.
constexpr int kLogoMargin = 6;
constexpr int kLogoRoom = kLogoWidth - 2 * kLogoMargin;

// A name or tagline the logo cannot show. `subject` is "name" or "tagline";
// `detail` starts with the text quoted and says why, and how much would fit.
class Refusal : public std::runtime_error {
  public:
    Refusal(std::string subject, std::string detail)
        : std::runtime_error(subject + " " + detail),
          subject_(std::move(subject)),
          detail_(std::move(detail)) {}
    const std::string& subject() const { return subject_; }
    const std::string& detail() const { return detail_; }

  private:
    std::string subject_;
    std::string detail_;
};

// What is wrong with a name or a tagline (a Refusal's detail), or "" when the
// logo can show it. An empty tagline is no tagline; an empty name is refused.
std::string nameFault(std::string_view name);
std::string taglineFault(std::string_view tagline);

// The widest cut in which the name fits the band; throws Refusal.
Cut chooseCut(std::string_view name);
// Columns the name takes in a cut: faces, gaps and the extrusion.
int nameWidth(std::string_view name, const Cut& cut);

// The logo for a name and its tagline ("" for none), in the scheme's colours,
// with the scheme's whole palette. Throws Refusal before anything is drawn.
IndexedPicture drawLogo(std::string_view name, std::string_view tagline,
                        const ColourScheme& scheme = defaultScheme());

}  // namespace artwork
