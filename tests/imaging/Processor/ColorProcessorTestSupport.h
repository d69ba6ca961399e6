/*
 * Builds designs in memory and turns results back into plain values that tests can compare.
 * Fixture joins a design, a child colour manager and one page; its space makers register what they
 * create with that manager, and its content makers put objects on the page through add(). The free
 * functions around it make colours and rasters for those objects, or decode streams, names and
 * page state for checking. All fixtures in a process share the manager from processManager() as
 * parent, so it must not be altered by a single test.
 */
#pragma once

// Small synthetic designs for the colour processor tests: a design with its
// own colour manager over a started process-wide one, pages holding paths,
// shading fills and rasters, and spot colour spaces registered by name.

#include "../ColorManagement/ICCTestSupport.h"

#include "common/Data/BitStream.h"
#include "common/Exception.h"
#include "imaging/ColorManagement/ColorInstance.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DesignNamedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceNColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/IndexedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/SeparationColorSpace.h"
#include "imaging/ColorManagement/Patterns/ShadingPattern.h"
#include "imaging/ColorManagement/Patterns/TilingPattern.h"
#include "imaging/ColorManagement/SampleReader.h"
#include "imaging/ColorManagement/Shadings/AxialShading.h"
#include "imaging/ColorManagement/Shadings/CoonsPatchShading.h"
#include "imaging/ColorManagement/Shadings/FreeFormGouraudShading.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Design/PageLayouts/DefaultDesignPageLayout.h"
#include "imaging/Objects/Functions/ExponentialFunction.h"
#include "imaging/Objects/Functions/SampledFunction.h"
#include "imaging/Objects/Path.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/ShadingFill.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/Filters/DataSourceDecoder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ProcessorTest {

using namespace ZRN;
using Floats = std::vector<float>;
using Bytes = std::vector<uint8_t>;

// Runs the action and returns the message of the exception it throws, or "no exception" if it
// finishes. Only CommonUtils::Exception is caught; other types pass through to the test.
inline std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const CommonUtils::Exception& e) {
        return e.getMessageUtf8();
    }
    return "no exception";
}

// Started as the driver starts it, with the default profiles when they are
// installed (reduced DeviceN spaces mix into the default CMYK).
inline std::shared_ptr<ColorManager> processManager() {
    // A local static, so the start-up runs once, on the first call, and later calls return the
    // same manager.
    static std::shared_ptr<ColorManager> manager = [] {
        // Which branch runs depends on the machine: without the profile file the manager is
        // initialised with no profile names, so converted colour values may differ between
        // installations.
        if (ICCTest::exists(ICCTest::ghostscriptProfile("default_cmyk.icc")))
            return ICCTest::startedManager();
        std::shared_ptr<ColorManager> created = ColorManager::Create();
        created->Initialize("", "", "");
        return created;
    }();
    return manager;
}

inline ColorInstance colorOf(const std::shared_ptr<ColorSpace>& space, const Floats& values) {
    // Only a pointer is passed, without a length, so values must hold at least one float for each
    // component of the space, for example four for DeviceCMYK.
    return ColorInstance(space, values.data());
}

inline Bytes decoded(const std::shared_ptr<PDF::DataSource>& source) {
    std::shared_ptr<PDF::MemoryDataSource> out = PDF::MemoryDataSource::Create();
    // Decodes into a memory source first, then swaps the buffer out into the local vector instead
    // of reading it back piece by piece.
    PDF::DataSourceDecoder().Decode(source, out);
    Bytes bytes;
    out->SwapData(bytes);
    return bytes;
}

// Takes the bytes by value because SwapData exchanges the vector's content; the caller's own
// vector is left alone unless it was moved in.
inline std::shared_ptr<PDF::MemoryDataSource> memoryOf(Bytes bytes) {
    std::shared_ptr<PDF::MemoryDataSource> source = PDF::MemoryDataSource::Create();
    source->SwapData(bytes);
    return source;
}

// `height` rows of `width` samples of `bits` each, rows starting on byte
// boundaries.
inline std::shared_ptr<RasterImage> rasterOf(const std::shared_ptr<ColorSpace>& space, int width, int height, int bits,
                                             Bytes samples, const Floats& decode = {}) {
    // The sample count is not checked against the size here. With one component, 3 samples of 4
    // bits fill 12 bits, so each row needs 2 bytes.
    RasterImageDescriptor descriptor;
    descriptor.width = width;
    descriptor.height = height;
    descriptor.bitsPerComponent = bits;
    descriptor.colorSpace = space;
    std::shared_ptr<RasterImage> image = RasterImage::Create(descriptor);
    image->SetData(memoryOf(std::move(samples)));
    // Also called with an empty list when the caller gives no decode array, unlike ramp(), which
    // skips an empty range.
    image->SetDecode(decode);
    return image;
}

// One row of `width` samples.
inline std::shared_ptr<RasterImage> rasterOf(const std::shared_ptr<ColorSpace>& space, int width, Bytes samples,
                                             int bits = 8) {
    // Calls with three or four arguments can only mean this overload, because the other needs at
    // least five.
    return rasterOf(space, width, 1, bits, std::move(samples));
}

inline const std::vector<std::string>& namesOf(const std::shared_ptr<ColorSpace>& space) {
    // The cast is unchecked, so the space must be non-null and really a DeviceN; for another type
    // the behaviour is undefined.
    return std::static_pointer_cast<DeviceNColorSpace>(space)->GetColorantNames();
}

// The colorant of a Separation colour; "" for any other.
inline std::string colorantOf(const ColorInstance& color) {
    std::shared_ptr<ColorSpace> space = color.GetColorSpace();
    // Covers a colour without any space as well as other space types. The type test is also what
    // makes the static cast below valid.
    if (!space || space->GetType() != ColorSpace::Type::Separation)
        return "";
    return std::static_pointer_cast<SeparationColorSpace>(space)->GetColorantName();
}

// A design with one page (default layout) and a child colour manager.
struct Fixture {
    std::shared_ptr<Design> design = Design::Create();
    // Created anew for each fixture, so the spaces a test registers go to its own manager and not
    // directly to the shared parent.
    std::shared_ptr<ColorManager> manager = ColorManager::Create(processManager());
    std::shared_ptr<DesignPage> page;

    Fixture() {
        // The manager is set before any page exists. The page must come before its layout, which
        // is created from a raw pointer to it. BleedSidesTest casts this layout to
        // DefaultDesignPageLayout without a check, so another type here would break it.
        design->SetColorManager(manager);
        page = DesignPage::Create(design.get());
        page->SetLayout(DefaultDesignPageLayout::Create(page.get()));
        design->AddPage(page);
    }

    std::shared_ptr<ColorSpace> space(const std::string& name) const { return manager->GetColorSpace(name); }
    std::shared_ptr<ColorSpace> gray() const { return space("DeviceGray"); }
    std::shared_ptr<ColorSpace> cmyk() const { return space("DeviceCMYK"); }
    std::shared_ptr<ColorSpace> rgb() const { return space("DeviceRGB"); }

    // A spot colorant whose alternate is a CMYK colour.
    std::shared_ptr<ColorSpace> separation(const std::string& name, const Floats& cmykValues = {0, 0.2f, 0.8f, 0}) {
        std::shared_ptr<SeparationColorSpace> created = SeparationColorSpace::Create(name, colorOf(cmyk(), cmykValues));
        manager->AddColorSpace(created);
        // Looks the space up again by its identifier, so the test holds what the manager has
        // registered under it. deviceN() and indexed() do the same.
        return manager->GetColorSpace(created->GetGlobalResourceID());
    }

    // A DeviceN over the colorants, each standing for one full CMYK ink.
    std::shared_ptr<ColorSpace> deviceN(const std::vector<std::string>& names) {
        std::vector<DeviceNColorSpace::Colorant> colorants;
        for (size_t i = 0; i < names.size(); ++i) {
            Floats cmykValues(4, 0.0f);
            // Inks repeat after four names: the first gets {1, 0, 0, 0}, the second {0, 1, 0, 0},
            // and the fifth, with 4 % 4 = 0, gets {1, 0, 0, 0} again.
            cmykValues[i % 4] = 1.0f;
            colorants.emplace_back(names[i], colorOf(cmyk(), cmykValues));
        }
        std::shared_ptr<DeviceNColorSpace> created = DeviceNColorSpace::Create(colorants, cmyk());
        manager->AddColorSpace(created);
        return manager->GetColorSpace(created->GetGlobalResourceID());
    }

    // Entry i of the table is the colour for index i. Entries are given in the base space, so with
    // a DeviceRGB base each needs three floats.
    std::shared_ptr<ColorSpace> indexed(const std::shared_ptr<ColorSpace>& base, const std::vector<Floats>& table) {
        std::shared_ptr<IndexedColorSpace> created = IndexedColorSpace::Create();
        created->SetBaseColorSpace(base);
        std::vector<ColorInstance> colors;
        for (const Floats& entry : table)
            colors.push_back(colorOf(base, entry));
        created->SetColorTable(colors);
        manager->AddColorSpace(created);
        return manager->GetColorSpace(created->GetGlobalResourceID());
    }

    std::shared_ptr<ColorSpace> named(const std::string& name, int index, const ColorInstance& color) {
        std::shared_ptr<DesignNamedColorSpace> created = DesignNamedColorSpace::Create(name, index);
        created->SetColor(color);
        manager->AddColorSpace(created);
        // Returns the created object itself, without the lookup by identifier that the other
        // makers use.
        return created;
    }

    std::shared_ptr<DesignObject> add(const std::shared_ptr<Object>& content,
                                      const std::shared_ptr<DesignGroup>& group = nullptr) {
        std::shared_ptr<DesignObject> object = DesignObject::Create(content);
        (group ? group : page->GetGroup())->AddObject(object);
        return object;
    }

    std::shared_ptr<Path> addPath(const ColorInstance& fill, const ColorInstance& stroke = ColorInstance(),
                                  const std::shared_ptr<DesignGroup>& group = nullptr) {
        // The path has no segments yet; the caller adds them through the returned pointer, which
        // the page's object shares.
        std::shared_ptr<Path> path = Path::Create();
        path->GetPathStyle().fillColor = fill;
        path->GetPathStyle().strokeColor = stroke;
        add(path, group);
        return path;
    }

    // The page's n-th child's content.
    template <class T>
    std::shared_ptr<T> contentOf(const std::shared_ptr<DesignPage>& of, size_t index) const {
        // An index past the end throws from at(). A child that is not a DesignObject, or content
        // of another type than T, gives a null pointer, so tests should check the result before
        // using it.
        auto object = std::dynamic_pointer_cast<DesignObject>(of->GetGroup()->GetChildren().at(index));
        return object ? std::dynamic_pointer_cast<T>(object->GetObject()) : nullptr;
    }
    template <class T>
    std::shared_ptr<T> contentOf(size_t index) const {
        return contentOf<T>(page, index);
    }

    // An exponential function from c0 to c1 over [0 1].
    static std::shared_ptr<ExponentialFunction> ramp(const Floats& c0, const Floats& c1, const Floats& range = {}) {
        std::shared_ptr<ExponentialFunction> function = ExponentialFunction::Create();
        function->SetDomain({0, 1});
        function->SetC0(c0);
        function->SetC1(c1);
        // Exponent 1 makes the function linear: with c0 {0.2} and c1 {0.6}, input 0.5 gives 0.2 +
        // 0.5 * 0.4 = 0.4. c0 and c1 need the same number of values.
        function->SetN(1);
        // An empty range is not set at all, so the function has none instead of an empty one.
        if (!range.empty())
            function->SetRange(range);
        return function;
    }

    std::shared_ptr<AxialShading> axial(const std::shared_ptr<ColorSpace>& space,
                                        const std::shared_ptr<Function>& function) {
        // Sets only the colour space and the function; a test that depends on the axis has to set
        // it on the returned shading.
        std::shared_ptr<AxialShading> shading = AxialShading::Create();
        shading->SetColorSpace(space);
        shading->SetFunction(function);
        return shading;
    }

    std::shared_ptr<ShadingFill> addShadingFill(const std::shared_ptr<Shading>& shading) {
        std::shared_ptr<ShadingFill> fill = ShadingFill::Create();
        fill->SetShading(shading);
        add(fill);
        return fill;
    }
};

// What the source page looks like to export: every content's identifier
// (paths include their style) and every item's hidden flag.
inline std::vector<std::string> fingerprint(const DesignPage& page) {
    std::vector<std::string> ids;
    for (const auto& child : page.GetGroup()->GetChildren()) {
        // Each child adds two entries, so child i is at 2i and 2i + 1. Groups are not entered: a
        // child that is no DesignObject, or has no content, is represented by its own identifier.
        auto object = std::dynamic_pointer_cast<DesignObject>(child);
        ids.push_back(object && object->GetObject() ? object->GetObject()->GetGlobalResourceID()
                                                    : child->GetGlobalResourceID());
        ids.push_back(child->IsHidden() ? "hidden" : "shown");
    }
    return ids;
}

// Values of a 16-bit sampled function's table, scaled 0..1.
inline Floats fractions16(const SampledFunction& function) {
    Bytes bytes = decoded(function.GetSamples());
    Floats values;
    // Testing i + 1 keeps ReadWord from running past the end when a byte is left over: 5 bytes
    // give 2 values. The bytes 0xFF 0xFF give 1.0.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        values.push_back(SampleReader::ReadWord(&bytes[i]) / 65535.0f);
    return values;
}

} // namespace ProcessorTest
