/*
 * Finds a system font that holds a character and returns either the glyph's advance and path text,
 * or the name of a TrueType file to embed. The public functions forward to one shared Library,
 * whose lookups let walkFonts offer fontconfig's candidates and test them with FreeType until one
 * suits. Answers, misses included, are kept by character, family and weight. One mutex is held
 * through each lookup, since maps and faces are shared. Without QZ_HAVE_SYSTEM_FONTS the same
 * functions report that nothing was found.
 */
#include "output/print/system_glyphs.hpp"

#ifdef QZ_HAVE_SYSTEM_FONTS
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#endif

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>

namespace qz::print::glyphs {

#ifdef QZ_HAVE_SYSTEM_FONTS

namespace {

// One face of a font file, opened once.
struct Face {
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

class Library {
public:
    Library() {
        // Either library may fail to start; the null left behind makes walkFonts offer no font, so
        // lookups end as misses.
        if (FT_Init_FreeType(&ft_) != 0) ft_ = nullptr;
        config_ = FcInitLoadConfigAndFonts();
    }
    // FT_Done_FreeType also frees faces still open, so they must go first: left to the members'
    // own destruction, which follows this body, FT_Done_Face would run on freed faces.
    ~Library() {
        glyphs_.clear();
        faces_.clear();
        if (ft_) FT_Done_FreeType(ft_);
        if (config_) FcConfigDestroy(config_);
    }

    // The pointer stays valid while more characters are looked up: map nodes do not move, and
    // entries are erased only in the destructor. A miss is stored as an empty optional, so it is
    // searched for once.
    const SystemGlyph* glyph(int cp, int family, bool bold) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto key = std::make_tuple(cp, family, bold);
        auto it = glyphs_.find(key);
        if (it == glyphs_.end()) it = glyphs_.emplace(key, load(cp, family, bold)).first;
        return it->second ? &*it->second : nullptr;
    }

    FontFile trueType(int cp, int family, bool bold) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto key = std::make_tuple(cp, family, bold);
        auto it = files_.find(key);
        if (it != files_.end()) return it->second;
        FontFile found;
        walkFonts(cp, family, bold, [&](const char* file, int index) {
            FT_Face face = open(file, index);
            if (!face || !FT_IS_SFNT(face) || !FT_HAS_HORIZONTAL(face)) return false;
            // TrueType outlines only: a PDF writer embeds glyf tables, not CFF.
            FT_ULong length = 0;
            // Given a null buffer and length 0, FreeType only reports the table's size, without
            // copying the table.
            if (FT_Load_Sfnt_Table(face, FT_MAKE_TAG('g', 'l', 'y', 'f'), 0, nullptr, &length) != 0 || length == 0)
                return false;
            // The name is copied here because `file` points into the font set, which walkFonts
            // destroys before it returns.
            found = {file, index};
            return true;
        });
        files_.emplace(key, found);
        return found;
    }

private:
    FT_Face open(const char* file, int index) {
        const std::string key = std::string(file) + "#" + std::to_string(index);
        auto f = faces_.find(key);
        if (f == faces_.end()) {
            auto face = std::make_unique<Face>();
            // A failed open is stored too, as a null face, so the file is not tried again for the
            // next character.
            if (FT_New_Face(ft_, file, index, &face->face) != 0) face->face = nullptr;
            f = faces_.emplace(key, std::move(face)).first;
        }
        return f->second->face;
    }

    // Calls `take` with each font file (and face index) that holds the character, in the order
    // fontconfig sorts the families of the class, until it returns true.
    template <typename Take>
    void walkFonts(int cp, int family, bool bold, Take take) {
        if (!ft_ || !config_) return;
        static const char* const families[3][4] = {
            {"Nimbus Sans", "Liberation Sans", "DejaVu Sans", "sans-serif"},
            {"Nimbus Roman", "Liberation Serif", "DejaVu Serif", "serif"},
            {"Nimbus Mono PS", "Liberation Mono", "DejaVu Sans Mono", "monospace"},
        };
        FcPattern* pattern = FcPatternCreate();
        // A family number outside 0 to 2 counts as sans-serif. Names added earlier are preferred
        // in the sort.
        for (const char* name : families[family >= 0 && family < 3 ? family : 0])
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name));
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        FcCharSet* chars = FcCharSetCreate();
        FcCharSetAddChar(chars, static_cast<FcChar32>(cp));
        FcPatternAddCharSet(pattern, FC_CHARSET, chars);
        FcConfigSubstitute(config_, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        // FcFalse keeps the whole sorted list. Trimming drops fonts that add no characters to
        // those before them, yet `take` may refuse an earlier font and need a later one.
        FcFontSet* set = FcFontSort(config_, pattern, FcFalse, nullptr, &result);
        for (int i = 0; set && i < set->nfont; ++i) {
            FcCharSet* has = nullptr;
            FcChar8* file = nullptr;
            int index = 0;
            if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch ||
                !FcCharSetHasChar(has, static_cast<FcChar32>(cp)))
                continue;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
            FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
            if (take(reinterpret_cast<const char*>(file), index)) break;
        }
        if (set) FcFontSetDestroy(set);
        FcCharSetDestroy(chars);
        FcPatternDestroy(pattern);
    }

    // The face of the first scalable font that holds the character.
    FT_Face faceFor(int cp, int family, bool bold) {
        FT_Face found = nullptr;
        walkFonts(cp, family, bold, [&](const char* file, int index) {
            FT_Face face = open(file, index);
            if (face && FT_IS_SCALABLE(face)) found = face;
            return found != nullptr;
        });
        return found;
    }

    std::optional<SystemGlyph> load(int cp, int family, bool bold) {
        FT_Face face = faceFor(cp, family, bold);
        if (!face) return std::nullopt;
        const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(cp));
        // Index 0 is the font's missing-glyph shape, not the character. Unscaled loading gives
        // font units and needs no size set on the face.
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) return std::nullopt;
        if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return std::nullopt;
        // With 2048 units per em, an advance of 1229 becomes 1229 * 1000 / 2048 = 600.1, stored as
        // 600.
        const double scale = 1000.0 / face->units_per_EM;
        SystemGlyph g;
        g.advance = static_cast<int>(std::lround(face->glyph->advance.x * scale));
        struct Walk {
            std::string path;
            double scale;
            double x = 0, y = 0;  // the current point, in font units
            bool open = false;
            // Only the written text is rounded; x and y stay in font units, so rounding errors do
            // not add up along a contour.
            void point(double px, double py) {
                path += std::to_string(std::lround(px * scale)) + " " + std::to_string(std::lround(py * scale)) + " ";
            }
        } walk{{}, scale};
        FT_Outline_Funcs funcs{};
        // FreeType has no callback for the end of a contour, so each move closes the one before
        // it, and the last is closed after the decomposition. Returning 0 lets the walk go on.
        funcs.move_to = [](const FT_Vector* to, void* u) {
            auto* w = static_cast<Walk*>(u);
            if (w->open) w->path += "h ";
            w->point(to->x, to->y);
            w->path += "m ";
            w->x = to->x, w->y = to->y, w->open = true;
            return 0;
        };
        funcs.line_to = [](const FT_Vector* to, void* u) {
            auto* w = static_cast<Walk*>(u);
            w->point(to->x, to->y);
            w->path += "l ";
            w->x = to->x, w->y = to->y;
            return 0;
        };
        funcs.conic_to = [](const FT_Vector* q, const FT_Vector* to, void* u) {
            // A quadratic curve as the cubic that draws it.
            auto* w = static_cast<Walk*>(u);
            // Each control point lies two thirds of the way from an end point to q: x from 0 to
            // 600 with q at 300 gives 200 and 400. The 2.0 matters, as 2 / 3 in integers is 0.
            w->point(w->x + 2.0 / 3 * (q->x - w->x), w->y + 2.0 / 3 * (q->y - w->y));
            w->point(to->x + 2.0 / 3 * (q->x - to->x), to->y + 2.0 / 3 * (q->y - to->y));
            w->point(to->x, to->y);
            w->path += "c ";
            w->x = to->x, w->y = to->y;
            return 0;
        };
        funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u) {
            auto* w = static_cast<Walk*>(u);
            w->point(c1->x, c1->y);
            w->point(c2->x, c2->y);
            w->point(to->x, to->y);
            w->path += "c ";
            w->x = to->x, w->y = to->y;
            return 0;
        };
        if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &walk) != 0) return std::nullopt;
        // A glyph without contours, such as a space, keeps an empty path and still returns its
        // advance.
        if (walk.open) walk.path += "h";
        g.path = std::move(walk.path);
        return g;
    }

    std::mutex mutex_;
    FT_Library ft_ = nullptr;
    FcConfig* config_ = nullptr;
    std::map<std::string, std::unique_ptr<Face>> faces_;
    std::map<std::tuple<int, int, bool>, std::optional<SystemGlyph>> glyphs_;
    std::map<std::tuple<int, int, bool>, FontFile> files_;
};

Library& library() {
    static Library lib;
    return lib;
}

}  // namespace

const SystemGlyph* systemGlyph(int cp, int familyClass, bool bold) { return library().glyph(cp, familyClass, bold); }
FontFile trueTypeFile(int cp, int familyClass, bool bold) { return library().trueType(cp, familyClass, bold); }
bool systemGlyphsAvailable() { return true; }

#else

const SystemGlyph* systemGlyph(int, int, bool) { return nullptr; }
FontFile trueTypeFile(int, int, bool) { return {}; }
bool systemGlyphsAvailable() { return false; }

#endif

}  // namespace qz::print::glyphs
