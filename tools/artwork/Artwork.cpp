/*
 * Draws the editor background with vector shapes and text outlines, renders it to an image and
 * encodes that image as a PNG. drawBackground paints a black fill and then a fixed series of
 * layers, from the globe to the node meshes, in editor coordinates; each later layer covers the
 * earlier ones where they overlap. renderBackground scales the Graphics by imageScale, so every
 * coordinate here stays in editor pixels. encodePng takes the framework's PNG output and splices a
 * pHYs chunk in after the header, and writeBackground chains rendering, encoding and the file
 * write. Every text layer is cut from the same embedded typeface and sized by the height of its
 * capitals.
 */
#include "Artwork.h"

#include <BinaryData.h>
#include <zlib.h>

namespace quorvane::artwork
{
namespace
{
// Palette of the artwork.
const juce::Colour black { 0xff000000 };
const juce::Colour white { 0xffffffff };
const juce::Colour headingGreen { 0xff00b300 };
const juce::Colour globeTop { 0xff002d00 };
const juce::Colour globeBottom { 0xff000700 };
const juce::Colour gridGrey { 0xff535353 };
const juce::Colour boxRed { 0xff8c0000 };
const juce::Colour meshEdge { 0xff001c00 };
const juce::Colour meshNode { 0xff003a00 };

// Geometry shared by the three columns, in editor pixels.
constexpr float columnPitch = 269.75f;
// A length in editor units; under the imageScale transform it covers imageScale image pixels.
constexpr float onePixel = 1.0f;

// The static is built from the embedded font data on the first call, and every later call shares
// the same reference-counted typeface.
juce::Typeface::Ptr dmSans()
{
    static auto typeface = juce::Typeface::createSystemTypefaceFor (BinaryData::DMSansRegular_ttf,
                                                                    (size_t) BinaryData::DMSansRegular_ttfSize);
    return typeface;
}

// The outlines are laid out at a height of 100 with the baseline at y = 0, so capitals lie in
// negative y. The tracking is passed on as the font's extra kerning factor, a fraction of the
// height.
juce::Path outlineOf (const juce::String& text, float tracking = 0.0f)
{
    juce::Font font (dmSans());
    font.setHeight (100.0f);
    font.setExtraKerningFactor (tracking);

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);

    juce::Path path;
    glyphs.createPath (path);
    return path;
}

// Height of a capital letter in the units of outlineOf(), from the baseline up.
float capHeightOfOutlines()
{
    // The bounds of "H" run from the baseline to the top of the capital, so their height is the
    // cap height in outlineOf's units. The glyph is laid out again on every call.
    return outlineOf ("H").getBounds().getHeight();
}

/** The outline of text scaled so its capitals are capHeight tall, with the baseline
    at y = baseline and the text starting at x = left. */
juce::Path textWithCapHeight (const juce::String& text, float left, float baseline,
                              float capHeight, float tracking = 0.0f)
{
    auto path = outlineOf (text, tracking);
    // The scale maps the measured cap height onto the requested one.
    const auto scale = capHeight / capHeightOfOutlines();
    const auto inkLeft = path.getBounds().getX();
    // The path is shifted before scaling, so scaling about the origin keeps the baseline at 0 and
    // the ink's left edge at 0. Only the last translation places the text, with its visible first
    // stroke at left rather than at the glyph's advance origin.
    path.applyTransform (juce::AffineTransform::translation (-inkLeft, 0.0f)
                             .scaled (scale)
                             .translated (left, baseline));
    return path;
}

juce::Path centredTextWithCapHeight (const juce::String& text, float centreX, float baseline,
                                     float capHeight, float tracking = 0.0f)
{
    // The text is laid out at x = 0 and then moved sideways by the distance between the ink's
    // centre and centreX. The baseline is left where textWithCapHeight put it.
    auto path = textWithCapHeight (text, 0.0f, baseline, capHeight, tracking);
    const auto bounds = path.getBounds();
    path.applyTransform (juce::AffineTransform::translation (centreX - bounds.getCentreX(), 0.0f));
    return path;
}

// A positive emboldening strokes the outline over the fill, which widens each stroke by half the
// width on each side: 0.7 adds 0.35.
void fillText (juce::Graphics& g, const juce::Path& text, juce::Colour colour, float emboldening = 0.0f)
{
    g.setColour (colour);
    g.fillPath (text);

    if (emboldening > 0.0f)
        g.strokePath (text, juce::PathStrokeType (emboldening));
}

void drawVerticalLine (juce::Graphics& g, float x, float top, float bottom, juce::Colour colour)
{
    g.setColour (colour);
    g.drawLine (x, top, x, bottom, onePixel);
}

//==============================================================================
// A sphere of meridians and parallels tilted towards the viewer, cut by the top edge.
void drawGlobe (juce::Graphics& g)
{
    // The centre sits 37.5 above the top edge and the radius is 237.5, so the sphere reaches down
    // to y = 200 at most. This is where the gradient at the end of this function ends.
    const juce::Point<float> centre { 400.0f, -37.5f };
    const auto radius = 237.5f;
    const auto tilt = juce::degreesToRadians (24.0f);

    // The projection is orthographic. A longitude turns the point about the vertical axis, and the
    // tilt rotates it about the x-axis, mixing in the depth z. Depth is then dropped, so the back
    // half of every line is drawn as well. At latitude 0 and longitude 0, z = 237.5 and yTilted ≈
    // 237.5 × 0.407 ≈ 96.6, which gives the point (400, 59.1).
    auto project = [&] (float latitude, float longitude)
    {
        const auto x = radius * std::cos (latitude) * std::sin (longitude);
        const auto y = radius * std::sin (latitude);
        const auto z = radius * std::cos (latitude) * std::cos (longitude);
        const auto yTilted = y * std::cos (tilt) + z * std::sin (tilt);
        return centre + juce::Point<float> { x, yTilted };
    };

    juce::Path wires;
    const int steps = 96;

    for (int parallel = -5; parallel <= 5; ++parallel)
    {
        // The parallels are 15° apart (halfPi / 6), from -75° to 75°, so the poles get no circle.
        const auto latitude = juce::MathConstants<float>::halfPi * (float) parallel / 6.0f;

        for (int i = 0; i <= steps; ++i)
        {
            const auto longitude = juce::MathConstants<float>::twoPi * (float) i / (float) steps;
            const auto p = project (latitude, longitude);
            // The first point of each ring starts a new sub-path, and the rest extend it.
            i == 0 ? wires.startNewSubPath (p) : wires.lineTo (p);
        }

        wires.closeSubPath();
    }

    for (int meridian = 0; meridian < 12; ++meridian)
    {
        // The meridians cover only half a turn, because each one is traced over a full circle of
        // latitude. Past ±90°, cos(latitude) turns negative and carries the point to the opposite
        // longitude, so the 12 great circles give 24 half-meridians 15° apart.
        const auto longitude = juce::MathConstants<float>::pi * (float) meridian / 12.0f;

        for (int i = 0; i <= steps; ++i)
        {
            const auto latitude = juce::MathConstants<float>::twoPi * (float) i / (float) steps;
            const auto p = project (latitude, longitude);
            i == 0 ? wires.startNewSubPath (p) : wires.lineTo (p);
        }

        wires.closeSubPath();
    }

    g.setGradientFill (juce::ColourGradient (globeTop, 0.0f, 0.0f, globeBottom, 0.0f, 200.0f, false));
    // The 0.6-wide stroke is 2.4 image pixels at scale 4.
    g.strokePath (wires, juce::PathStrokeType (0.6f));
}

//==============================================================================
void drawLogo (juce::Graphics& g)
{
    // Three interlocking rings (left, mid, right) and the word mark beside them.
    g.setColour (white);

    // The rings are 12 wide and placed 5.5 apart, so neighbours overlap by 6.5 and together they
    // span x = 27.5 to 50.5. They span y = 22.5 to 34.5, around the word mark, whose capitals run
    // from 24 to its baseline at 33.
    for (int ring = 0; ring < 3; ++ring)
        g.drawEllipse (juce::Rectangle<float> (27.5f + 5.5f * (float) ring, 22.5f, 12.0f, 12.0f), 1.1f);

    fillText (g, textWithCapHeight ("QUORVANE", 55.0f, 33.0f, 9.0f, 0.12f), white);
}

void drawTitle (juce::Graphics& g)
{
    // Wide-tracked capitals for the title, a smaller spaced line for the subtitle.
    fillText (g, centredTextWithCapHeight ("QUORVANE", 400.0f, 43.0f, 28.0f, 0.18f), white);
    // Both lines are centred on x = 400, half the editor's width.
    fillText (g, centredTextWithCapHeight ("MID / SIDE PROCESSOR", 400.0f, 62.0f, 8.5f, 0.3f), white);
}

void drawColumnHeadings (juce::Graphics& g)
{
    const float lefts[] = { 25.0f, 294.5f, 564.25f };
    const char* names[] = { "Left", "Mid", "Right" };

    // The baseline is the heading's top plus its cap height, so the capitals start at y = 83.5.
    for (int column = 0; column < 3; ++column)
        fillText (g, textWithCapHeight (names[column], lefts[column], 83.5f + 9.75f, 9.75f), headingGreen, 0.7f);
}

// The dividers fill whole editor pixel columns, so they stay crisp at 1x.
void drawColumnDividers (juce::Graphics& g)
{
    g.setColour (headingGreen);

    // The dividers start on whole units and are one unit wide, so at 1x each fills exactly one
    // pixel column, from y = 80.5 to 399.
    for (auto x : { 265.0f, 535.0f })
        g.fillRect (juce::Rectangle<float> (x, 80.5f, onePixel, 399.0f - 80.5f));
}

//==============================================================================
// A floor of lines receding towards a vanishing point above the centre of the window.
void drawFloorGrid (juce::Graphics& g)
{
    const auto top = 229.0f, bottom = 319.0f;
    // The vanishing point lies above the clipped strip from 229 to 319, so the rays converge
    // towards it without reaching it.
    const juce::Point<float> vanishingPoint { 400.0f, 150.0f };

    // The saved state undoes the clip when the function returns, so later layers are not confined
    // to the strip.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (juce::Rectangle<float> (0.0f, top, 800.0f, bottom - top).toNearestInt());

    // Depth lines: spacing grows towards the viewer.
    for (int i = 0; i <= 12; ++i)
    {
        const auto depth = (float) i / 12.0f;
        // The depth is squared, so the spacing widens towards the bottom. At i = 6, depth 0.5 puts
        // the line at 229 + 90 × 0.25 = 251.5, and i = 12 puts it at 319.
        const auto y = top + (bottom - top) * depth * depth;
        g.setColour (gridGrey.withMultipliedBrightness (0.35f + 0.65f * depth));
        g.drawLine (0.0f, y, 800.0f, y, 0.5f);
    }

    // Rays from the vanishing point through evenly spaced points on the bottom edge.
    g.setGradientFill (juce::ColourGradient (gridGrey.withMultipliedBrightness (0.3f), 0.0f, top,
                                             gridGrey, 0.0f, bottom, false));

    // The 81 rays are 40 apart on the bottom edge, from x = -1200 to 2000, far wider than the
    // editor. This keeps the slanted outer rays crossing the visible strip.
    for (int i = -40; i <= 40; ++i)
    {
        const auto xAtBottom = 400.0f + 40.0f * (float) i;
        // The ray meets the top of the strip at this fraction of the way from the vanishing point:
        // (229 - 150) / (319 - 150) ≈ 0.467. For xAtBottom = 440, xAtTop ≈ 400 + 40 × 0.467 ≈
        // 418.7.
        const auto t = (top - vanishingPoint.y) / (bottom - vanishingPoint.y);
        const auto xAtTop = vanishingPoint.x + (xAtBottom - vanishingPoint.x) * t;
        g.drawLine (xAtTop, top, xAtBottom, bottom, 0.5f);
    }
}

// The column must be 0, 1 or 2. Each box overlaps the floor grid's strip, and its black fill in
// drawFilterBoxes covers the grid inside it.
juce::Rectangle<float> filterBox (int column)
{
    const float lefts[] = { 24.3f, 294.0f, 563.7f };
    return { lefts[column], 213.8f, 211.7f, 108.7f };
}

void drawFilterBoxes (juce::Graphics& g)
{
    for (int column = 0; column < 3; ++column)
    {
        const auto box = filterBox (column);
        g.setColour (black);
        g.fillRoundedRectangle (box, 4.0f);
        g.setColour (boxRed);
        // The border width is divided by imageScale, so after scaling it is 3.7 image pixels, or
        // 0.925 editor units.
        g.drawRoundedRectangle (box, 4.0f, 3.7f / (float) imageScale);

        // The baseline is 223.25 + 9, so the capitals' tops sit at 223.25.
        fillText (g, centredTextWithCapHeight ("Filters", box.getCentreX(), 223.25f + 9.0f, 9.0f), white);
    }
}

void drawSectionCaptions (juce::Graphics& g)
{
    for (int column = 0; column < 3; ++column)
    {
        // The captions move by 0, 269.75 and 539.5 for the three columns.
        const auto shift = columnPitch * (float) column;
        fillText (g, textWithCapHeight ("Distort", 56.5f + shift, 346.75f, 9.0f), white);
        fillText (g, textWithCapHeight ("Compress", 153.75f + shift, 346.75f, 9.0f), white);
    }

    for (auto x : { 130.1f, 399.9f, 669.5f })
        drawVerticalLine (g, x, 344.75f, 394.75f, white);
}

// Joins the Left and Right columns under their sections, open in the middle for the sync switch.
void drawLinkBracket (juce::Graphics& g)
{
    // The ticks run down from 417.75 to the bar at 425, turning into it through a radius-3
    // quadratic curve whose control point is the sharp corner.
    const auto y = 425.0f, tickTop = 417.75f, corner = 3.0f;
    const auto leftTick = 129.6f, rightTick = 670.1f;

    juce::Path bracket;
    bracket.startNewSubPath (leftTick, tickTop);
    bracket.lineTo (leftTick, y - corner);
    bracket.quadraticTo (leftTick, y, leftTick + corner, y);
    bracket.lineTo (367.0f, y);

    // A second sub-path leaves the bar unstroked from 367 to 432, a 65-unit gap.
    bracket.startNewSubPath (432.0f, y);
    bracket.lineTo (rightTick - corner, y);
    bracket.quadraticTo (rightTick, y, rightTick, y - corner);
    bracket.lineTo (rightTick, tickTop);

    g.setColour (headingGreen);
    g.strokePath (bracket, juce::PathStrokeType (onePixel));
}

//==============================================================================
// A network of nodes joined to their nearest neighbours, in a corner of the window.
void drawNodeMesh (juce::Graphics& g, juce::Rectangle<float> area, juce::int64 seed)
{
    // The fixed seed makes each mesh the same on every render.
    juce::Random random (seed);
    juce::Array<juce::Point<float>> nodes;

    // The areas reach past the editor's edges (x from -10 to 810, y down to 510), so some nodes
    // and edges are clipped.
    for (int i = 0; i < 26; ++i)
        nodes.add ({ area.getX() + random.nextFloat() * area.getWidth(),
                     area.getY() + random.nextFloat() * area.getHeight() });

    juce::Path edges;

    for (auto& node : nodes)
    {
        // Join each node to its three nearest neighbours.
        juce::Array<juce::Point<float>> others (nodes);
        // The sorted copy puts the node itself first, at distance 0, so entries 1 to 3 are its
        // three nearest other nodes. This holds when no two nodes coincide.
        std::sort (others.begin(), others.end(),
                   [&] (auto a, auto b) { return node.getDistanceFrom (a) < node.getDistanceFrom (b); });

        for (int k = 1; k <= 3; ++k)
            edges.addLineSegment ({ node, others[k] }, 0.5f);
    }

    g.setColour (meshEdge);
    g.fillPath (edges);

    g.setColour (meshNode);

    // The nodes are drawn after the edges, so they sit on top of them.
    for (auto& node : nodes)
        g.fillEllipse (juce::Rectangle<float> (2.4f, 2.4f).withCentre (node));
}

void drawNodeMeshes (juce::Graphics& g)
{
    drawNodeMesh (g, { -10.0f, 395.0f, 70.0f, 115.0f }, 0x51de);
    drawNodeMesh (g, { 740.0f, 395.0f, 70.0f, 115.0f }, 0x6e57);
}

//==============================================================================
void appendChunk (juce::MemoryOutputStream& out, const char* type, const juce::MemoryBlock& data)
{
    // The chunk is laid out as the big-endian length of the data alone, then the 4-byte type, the
    // data, and a CRC-32 of the type and data together.
    out.writeIntBigEndian ((int) data.getSize());

    // Only the first four bytes of type are copied, so the type must be a 4-character chunk name.
    juce::MemoryBlock typeAndData (type, 4);
    typeAndData.append (data.getData(), data.getSize());
    out.write (typeAndData.getData(), typeAndData.getSize());

    // zlib's crc32 is started from 0, as a fresh checksum.
    const auto crc = crc32 (0L, static_cast<const Bytef*> (typeAndData.getData()), (uInt) typeAndData.getSize());
    out.writeIntBigEndian ((int) crc);
}

juce::MemoryBlock physicalResolutionChunkData()
{
    juce::MemoryOutputStream data;
    // The 9 bytes of data are the x and y pixels per unit, each as a 4-byte big-endian value, then
    // the unit byte. Equal values mean square pixels.
    data.writeIntBigEndian (pixelsPerMetre);
    data.writeIntBigEndian (pixelsPerMetre);
    data.writeByte (1); // unit: metre
    return data.getMemoryBlock();
}
} // namespace

//==============================================================================
void drawBackground (juce::Graphics& g)
{
    g.fillAll (black);
    drawGlobe (g);
    drawLogo (g);
    drawTitle (g);
    drawFloorGrid (g);
    drawColumnHeadings (g);
    drawColumnDividers (g);
    drawFilterBoxes (g);
    drawSectionCaptions (g);
    drawLinkBracket (g);
    drawNodeMeshes (g);
}

juce::Image renderBackground()
{
    // The image is RGB with no alpha, and the true flag clears it before drawing.
    juce::Image image (juce::Image::RGB, imageWidth, imageHeight, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) imageScale));
    drawBackground (g);
    return image;
}

juce::MemoryBlock encodePng (const juce::Image& image)
{
    juce::MemoryOutputStream plain;
    juce::PNGImageFormat().writeImageToStream (image, plain);

    // The framework writes no pHYs chunk; insert one after the signature and IHDR.
    const auto* bytes = static_cast<const char*> (plain.getData());
    // The skipped prefix is the 8-byte signature plus the IHDR chunk: 4 bytes of length, 4 of
    // type, 13 of data and 4 of CRC, 33 bytes in all.
    constexpr size_t signatureAndHeader = 8 + 4 + 4 + 13 + 4;
    // The IHDR type sits at offset 12, after the signature and the chunk's length field.
    jassert (plain.getDataSize() > signatureAndHeader && juce::String (bytes + 12, 4) == "IHDR");

    juce::MemoryOutputStream png;
    png.write (bytes, signatureAndHeader);
    // PNG requires pHYs before the first IDAT chunk, and putting it straight after IHDR meets
    // that.
    appendChunk (png, "pHYs", physicalResolutionChunkData());
    // Everything after the header, image data and end chunk included, is copied unchanged.
    png.write (bytes + signatureAndHeader, plain.getDataSize() - signatureAndHeader);
    return png.getMemoryBlock();
}

bool writeBackground (const juce::File& file)
{
    const auto png = encodePng (renderBackground());
    return file.replaceWithData (png.getData(), png.getSize());
}
} // namespace quorvane::artwork
