/*
 * Keeps the vocabulary of the template format in one macro list, from which both an enum and a
 * table of texts are generated. Each entry pairs an identifier with its UTF-16 text; whoever
 * expands the list passes in a macro that picks the half it needs. Code elsewhere then refers to
 * names by enumerator, so a misspelt one fails to compile instead of silently matching nothing. To
 * add a name, add one entry to the list: the enum here and the table behind NameOf both follow.
 * Elements and attributes share the list, and an entry does not say which of the two it is.
 */
#pragma once

#include <xercesc/util/XercesDefs.hpp>

// The forward declaration has to stand inside the library's own namespace, whose real name carries
// the version of Xerces; the macros supply it. Declared in plain global scope, DOMElement would be
// a different type, and calls with real elements would not match. A declaration is enough because
// only pointers are used here.
XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace ZRN {
namespace ConverterFromTSVG {

// Every element and attribute name of the template vocabulary, once. Names
// match only as written: whole, case-sensitive, prefix included.
#define VYT_TSVG_NAMES(NAME)                                                           \
    NAME(Metadata, u"metadata")                                                        \
    NAME(ColorLibrary, u"tsvg:color_library")                                          \
    NAME(ProfileLibrary, u"tsvg:profile_library")                                      \
    NAME(Fonts, u"tsvg:fonts")                                                         \
    NAME(G, u"g")                                                                      \
    NAME(Pattern, u"pattern")                                                          \
    NAME(Shading, u"tsvg:shading")                                                     \
    NAME(SpotColor, u"tsvg:spot-color")                                                \
    NAME(Page, u"tsvg:page")                                                           \
    NAME(PageName, u"tsvg:page_name")                                                  \
    NAME(OutputOrder, u"tsvg:output-order")                                            \
    NAME(PreviewOrder, u"tsvg:preview-order")                                          \
    NAME(Width, u"width")                                                              \
    NAME(Height, u"height")                                                            \
    NAME(OutputFormat, u"tsvg:output-format")                                          \
    NAME(Margin, u"tsvg:margin")                                                       \
    NAME(MarginKind, u"margin-kind")                                                   \
    NAME(OriginX, u"tsvg:origin-x")                                                    \
    NAME(OriginY, u"tsvg:origin-y")                                                    \
    NAME(EpsScaled, u"tsvg:eps-scaled")                                                \
    NAME(IaShapeType, u"tsvg:ia-shape-type")                                           \
    NAME(IaShapeRadius, u"tsvg:ia-shape-radius")                                       \
    NAME(OutputRotate, u"tsvg:output-rotate")                                          \
    NAME(SeparatedClippingFile, u"tsvg:separated_clipping_file")                       \
    NAME(SeparatedBackgroundFile, u"tsvg:separated_background_file")                   \
    NAME(CompositeClippingFile, u"tsvg:composite_clipping_file")                       \
    NAME(CompositeBackgroundFile, u"tsvg:composite_background_file")                   \
    NAME(CompositePreviewBackgroundFile, u"tsvg:composite_preview_background_file")    \
    NAME(PreviewBorderFile, u"tsvg:preview_border_file")                               \
    NAME(ClipPath, u"clipPath")                                                        \
    NAME(Path, u"path")                                                                \
    NAME(Image, u"image")                                                              \
    NAME(Div, u"div")                                                                  \
    NAME(Switch, u"switch")                                                            \
    NAME(Layer, u"tsvg:layer")                                                         \
    NAME(DisplayOnly, u"tsvg:display-only")                                            \
    NAME(Transform, u"transform")                                                      \
    NAME(Font, u"tsvg:font")                                                           \
    NAME(FontAlias, u"tsvg:font-alias")                                                \
    NAME(TsvgFontFamily, u"tsvg:font-family")                                          \
    NAME(FontFamily, u"font-family")                                                   \
    NAME(FontStyle, u"font-style")                                                     \
    NAME(FontWeight, u"font-weight")                                                   \
    NAME(AiFontFormat, u"tsvg:ai-font-format")                                         \
    NAME(FontDataFileName, u"tsvg:fontdata-filename")                                  \
    NAME(LogFont, u"tsvg:logfont")                                                     \
    NAME(LfFaceName, u"tsvg:lf_facename")                                              \
    NAME(LfWeight, u"tsvg:lf_weight")                                                  \
    NAME(LfItalic, u"tsvg:lf_italic")                                                  \
    NAME(FontData, u"tsvg:fontdata")                                                   \
    NAME(FontMetricsT1, u"tsvg:fontmetricst1")                                         \
    NAME(Color, u"tsvg:color")                                                         \
    NAME(Profile, u"tsvg:profile")                                                     \
    NAME(CieColorSpace, u"tsvg:cie-color-space")                                       \
    NAME(Id, u"id")                                                                    \
    NAME(Compressed, u"tsvg:compressed")                                               \
    NAME(ColId, u"tsvg:col_id")                                                        \
    NAME(ColIndex, u"tsvg:col_index")                                                  \
    NAME(ColLocIndex, u"tsvg:col_locindex")                                            \
    NAME(ColKind, u"tsvg:col_kind")                                                    \
    NAME(ColSpace, u"tsvg:col_space")                                                  \
    NAME(ColName, u"tsvg:col_name")                                                    \
    NAME(ColC, u"tsvg:col_c")                                                          \
    NAME(ColM, u"tsvg:col_m")                                                          \
    NAME(ColY, u"tsvg:col_y")                                                          \
    NAME(ColK, u"tsvg:col_k")                                                          \
    NAME(ColR, u"tsvg:col_r")                                                          \
    NAME(ColG, u"tsvg:col_g")                                                          \
    NAME(ColB, u"tsvg:col_b")                                                          \
    NAME(ColGray, u"tsvg:col_gray")                                                    \
    NAME(ColTint, u"tsvg:col_tint")                                                    \
    NAME(ColPatternId, u"tsvg:col_pattern_id")                                         \
    NAME(ColShadingId, u"tsvg:col_shading_id")                                         \
    NAME(ColDeviceNColorants, u"tsvg:col_devicen_colorants")                           \
    NAME(ColDeviceNComponents, u"tsvg:col_devicen_components")                         \
    NAME(ShadingFunction, u"tsvg:shading-function")                                    \
    NAME(ShadingDataSource, u"tsvg:shading-datasource")                                \
    NAME(PatternId, u"tsvg:pattern-id")                                                \
    NAME(PatternBBox, u"tsvg:pattern-bbox")                                            \
    NAME(PatternMatrix, u"tsvg:pattern-matrix")                                        \
    NAME(PatternXStep, u"tsvg:pattern-xstep")                                          \
    NAME(PatternYStep, u"tsvg:pattern-ystep")                                          \
    NAME(PatternPaintType, u"tsvg:pattern-painttype")                                  \
    NAME(PatternTilingType, u"tsvg:pattern-tilingtype")                                \
    NAME(ShadingId, u"tsvg:shading-id")                                                \
    NAME(ShadingType, u"tsvg:shading-type")                                            \
    NAME(ShadingAntiAlias, u"tsvg:shading-antialias")                                  \
    NAME(ShadingColorSpace, u"tsvg:shading-colorspace")                                \
    NAME(ShadingColorKind, u"tsvg:shading-colorkind")                                  \
    NAME(ShadingColorName, u"tsvg:shading-colorname")                                  \
    NAME(ShadingCoords, u"tsvg:shading-coords")                                        \
    NAME(ShadingDomain, u"tsvg:shading-domain")                                        \
    NAME(ShadingExtend, u"tsvg:shading-extend")                                        \
    NAME(ShadingMatrix, u"tsvg:shading-matrix")                                        \
    NAME(ShadingDecode, u"tsvg:shading-decode")                                        \
    NAME(ShadingBitsPerCoordinate, u"tsvg:shading-bitspercoordinate")                  \
    NAME(ShadingBitsPerComponent, u"tsvg:shading-bitspercomponent")                    \
    NAME(ShadingBitsPerFlag, u"tsvg:shading-bitsperflag")                              \
    NAME(ShadingVerticesPerRow, u"tsvg:shading-verticesperrow")                        \
    NAME(FunctionType, u"tsvg:shading-function-type")                                  \
    NAME(FunctionRange, u"tsvg:shading-function-range")                                \
    NAME(FunctionDomain, u"tsvg:shading-function-domain")                              \
    NAME(FunctionBitsPerSample, u"tsvg:shading-function-bitspersample")                \
    NAME(FunctionOrder, u"tsvg:shading-function-order")                                \
    NAME(FunctionSize, u"tsvg:shading-function-size")                                  \
    NAME(FunctionEncode, u"tsvg:shading-function-encode")                              \
    NAME(FunctionDecode, u"tsvg:shading-function-decode")                              \
    NAME(FunctionExp, u"tsvg:shading-function-exp")                                    \
    NAME(FunctionC0, u"tsvg:shading-function-c0")                                      \
    NAME(FunctionC1, u"tsvg:shading-function-c1")                                      \
    NAME(FunctionBounds, u"tsvg:shading-function-bounds")                              \
    NAME(FillColor, u"tsvg:fill_color")                                                \
    NAME(StrokeColor, u"tsvg:stroke_color")                                            \
    NAME(ShadowColor, u"tsvg:shadow_color")                                            \
    NAME(D, u"d")                                                                      \
    NAME(PathIsClip, u"tsvg:path_is_clip")                                             \
    NAME(FillRule, u"fill-rule")                                                       \
    NAME(FillOverprint, u"tsvg:fill-overprint")                                        \
    NAME(StrokeWidth, u"stroke-width")                                                 \
    NAME(StrokeMiterLimit, u"stroke-miterlimit")                                       \
    NAME(StrokeLineJoin, u"stroke-linejoin")                                           \
    NAME(StrokeLineCap, u"stroke-linecap")                                             \
    NAME(StrokeDashArray, u"stroke-dasharray")                                         \
    NAME(StrokeOverprint, u"tsvg:stroke-overprint")                                    \
    NAME(ProfileId, u"tsvg:profile-id")                                                \
    NAME(X, u"x")                                                                      \
    NAME(Y, u"y")                                                                      \
    NAME(Scale, u"tsvg:scale")                                                         \
    NAME(ScaleHorizontal, u"tsvg:scale-horizontal")                                    \
    NAME(ScaleVertical, u"tsvg:scale-vertical")                                        \
    NAME(Rotate, u"tsvg:rotate")                                                       \
    NAME(ImageFileData, u"tsvg:image-file-data")                                       \
    NAME(ImageDescr, u"tsvg:image-descr")                                              \
    NAME(XlinkHref, u"xlink:href")                                                     \
    NAME(ImgAlpha, u"tsvg:img-alpha")                                                  \
    NAME(ImgWidth, u"tsvg:img-width")                                                  \
    NAME(ImgHeight, u"tsvg:img-height")                                                \
    NAME(ImgResX, u"tsvg:img-resx")                                                    \
    NAME(ImgResY, u"tsvg:img-resy")                                                    \
    NAME(ImgColorSpace, u"tsvg:img-colorspace")                                        \
    NAME(ImgBpc, u"tsvg:img-bpc")                                                      \
    NAME(ImgContentEnc, u"tsvg:img-content-enc")                                       \
    NAME(ImgContentRef, u"tsvg:img-content-ref")                                       \
    NAME(ImgAlphaRef, u"tsvg:img-alpha-ref")                                           \
    NAME(ImgProofCoef, u"tsvg:img-proof-coef")                                         \
    NAME(CropX, u"tsvg:crop-x")                                                        \
    NAME(CropY, u"tsvg:crop-y")                                                        \
    NAME(XDpi, u"tsvg:x-dpi")                                                          \
    NAME(YDpi, u"tsvg:y-dpi")                                                          \
    NAME(ImageIsGroup, u"tsvg:image_is_group")                                         \
    NAME(ImageIsEmbeddingFile, u"tsvg:image-is-embedding-file")                        \
    NAME(ImageFileExtension, u"tsvg:image-file-extension")                             \
    NAME(IsOrgImg, u"tsvg:is-org-img")                                                 \
    NAME(GrayscaleImage, u"tsvg:grayscale_image")                                      \
    NAME(ImageVariable, u"tsvg:image-variable")                                        \
    NAME(OriginalImageWidth, u"tsvg:original_image_width")                             \
    NAME(OriginalImageHeight, u"tsvg:original_image_height")                           \
    NAME(ImageAlign, u"tsvg:image-align")                                              \
    NAME(ImageVisibleIfVar, u"tsvg:image-visible-if-var")                              \
    NAME(ImageVarScript, u"tsvg:image-var-script")                                     \
    NAME(FromEps, u"tsvg:from_eps")                                                    \
    NAME(P, u"p")                                                                      \
    NAME(Span, u"span")                                                                \
    NAME(Break, u"tsvg:break")                                                         \
    NAME(LineBreak, u"tsvg:line-break")                                                \
    NAME(OnPathD, u"tsvg:on-path-d")                                                   \
    NAME(OnPathOffset, u"tsvg:on-path-offset")                                         \
    NAME(OnPathType, u"tsvg:on-path-type")                                             \
    NAME(FontSize, u"font-size")                                                       \
    NAME(Align, u"tsvg:align")                                                         \
    NAME(AlignHorizontal, u"tsvg:align-horizontal")                                    \
    NAME(AlignVertical, u"tsvg:align-vertical")                                        \
    NAME(LineSpace, u"tsvg:linespace")                                                 \
    NAME(FirstBaselinePos, u"tsvg:first-baseline-pos")                                 \
    NAME(LetterSpacing, u"letter-spacing")                                             \
    NAME(JustifyWidth, u"justify-width")                                               \
    NAME(JustifyHeight, u"justify-height")                                             \
    NAME(UsesJustifyWidth, u"j-uses-justify-width")                                    \
    NAME(WrapBox, u"wrap-box")                                                         \
    NAME(DropShadow, u"tsvg:drop-shadow")                                              \
    NAME(ShadowBlendingMode, u"tsvg:shadow-blending-mode")                             \
    NAME(ShadowBlur, u"tsvg:shadow-blur")                                              \
    NAME(ShadowOffsetX, u"tsvg:shadow-offset-x")                                       \
    NAME(ShadowOffsetY, u"tsvg:shadow-offset-y")                                       \
    NAME(ShadowOpacity, u"tsvg:shadow-opacity")                                        \
    NAME(ForeignObject, u"foreignObject")                                              \
    NAME(FlowDef, u"flowDef")                                                          \
    NAME(Flow, u"flow")                                                                \
    NAME(Region, u"region")                                                            \
    NAME(TextMatrix, u"textMatrix")

// The enumerators have no explicit values, so they count up from 0 in list order: Metadata is 0,
// ColorLibrary 1, ProfileLibrary 2, Fonts 3 and G 4. These values are the indexes into the table
// of texts, so NameOf(TsvgName::G) takes entry 4, which is "g". Reordering the list is harmless,
// as both sides move together, but giving an enumerator a value of its own would break the match.
// The numbers are not stable across changes to the list, so they should not be stored.
enum class TsvgName {
// Takes the identifier and drops the text; the table of texts is made by a macro that does the
// opposite. It is undefined again right after its one use, so it does not leak into files that
// include this header.
#define VYT_TSVG_ENUMERATOR(id, text) id,
    // Every entry ends in a comma, including the last, which lets Count follow directly. Count
    // thereby equals the number of names, and it must stay last for the size check against the
    // table to mean anything.
    VYT_TSVG_NAMES(VYT_TSVG_ENUMERATOR)
#undef VYT_TSVG_ENUMERATOR
        Count
};

// The name as the DOM holds it.
const XMLCh* NameOf(TsvgName name);

// The element's tag is exactly the name; false for a null element.
bool IsNamed(const XERCES_CPP_NAMESPACE::DOMElement* element, TsvgName name);

} // namespace ConverterFromTSVG
} // namespace ZRN
