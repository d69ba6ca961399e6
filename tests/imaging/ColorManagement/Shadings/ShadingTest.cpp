/*
 * Exercises the seven shading types in three respects: the resource identifier, cloning and the
 * bit layout of mesh data. The identifier has to follow the content, so tests build equal
 * shadings, change one member and compare identifiers before and after; a value cached at the
 * first call would fail them. Clones are compared by pointer to see what is shared and by
 * identifier to see that the content survived. The layout tests set bit sizes, a colour space and
 * perhaps functions on a mesh, then read the offsets derived from them out of a MeshVertex.
 */
#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"
#include "imaging/ColorManagement/Shadings/AxialShading.h"
#include "imaging/ColorManagement/Shadings/CoonsPatchShading.h"
#include "imaging/ColorManagement/Shadings/FreeFormGouraudShading.h"
#include "imaging/ColorManagement/Shadings/FunctionBasedShading.h"
#include "imaging/ColorManagement/Shadings/LatticeFormGouraudShading.h"
#include "imaging/ColorManagement/Shadings/RadialShading.h"
#include "imaging/ColorManagement/Shadings/TensorProductPatchShading.h"
#include "imaging/Objects/Functions/ExponentialFunction.h"
#include "pdf/BaseTypes/MemoryDataSource.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>

using namespace ZRN;
using Kind = DeviceColorSpace::Kind;
using Floats = std::vector<float>;

namespace {

// With an exponent of 1 this is a straight line from all zeros to c1 over 0 to 1. The function has
// as many outputs as c1 has entries, so {1, 0, 0} suits an RGB space and {1} is one member of a
// function list.
std::shared_ptr<ExponentialFunction> ramp(const Floats& c1) {
    auto function = ExponentialFunction::Create();
    function->SetDomain({0, 1});
    function->SetN(1);
    function->SetC0(Floats(c1.size(), 0.0f));
    function->SetC1(c1);
    return function;
}

// The vector is taken by value, so SwapData works on a local one and the caller's bytes stay as
// they were.
std::shared_ptr<PDF::MemoryDataSource> bytes(std::vector<uint8_t> data) {
    auto source = PDF::MemoryDataSource::Create();
    source->SwapData(data);
    return source;
}

// GoogleTest makes a new fixture object for each test, so these two spaces are shared only among
// the shadings of one test.
class ShadingTest : public testing::Test {
protected:
    std::shared_ptr<DeviceColorSpace> rgb = DeviceColorSpace::Create(Kind::RGB);
    std::shared_ptr<DeviceColorSpace> cmyk = DeviceColorSpace::Create(Kind::CMYK);

    // Works for a shading type that has coordinates, a domain and extend flags. Each call makes a
    // new ramp, so two gradients with equal identifiers agree by the function's content and not by
    // a shared function pointer.
    template <class T>
    std::shared_ptr<T> gradient() {
        auto shading = T::Create();
        shading->SetColorSpace(rgb);
        shading->SetFunction(ramp({1, 0, 0}));
        shading->SetCoords({0, 0, 100, 0});
        shading->SetDomain({0, 1});
        shading->SetExtend({true, false});
        return shading;
    }
};

} // namespace

TEST_F(ShadingTest, NewShadingsStartEmpty) {
    auto axial = AxialShading::Create();
    EXPECT_EQ(2, axial->GetShadingType());
    EXPECT_FALSE(axial->GetColorSpace());
    EXPECT_FALSE(axial->GetFunction());
    EXPECT_TRUE(axial->GetFunctions().empty());
    EXPECT_TRUE(axial->GetExtend().empty());
    EXPECT_FALSE(axial->GetAntiAlias());
    const Rect box = axial->GetBBox();
    EXPECT_EQ(Floats({0, 0, 0, 0}), Floats({box.x0, box.y0, box.x1, box.y1}));

    const std::vector<std::pair<std::shared_ptr<Shading>, int>> kinds = {
        {FunctionBasedShading::Create(), 1},     {AxialShading::Create(), 2},
        {RadialShading::Create(), 3},            {FreeFormGouraudShading::Create(), 4},
        {LatticeFormGouraudShading::Create(), 5}, {CoonsPatchShading::Create(), 6},
        {TensorProductPatchShading::Create(), 7},
    };
    for (const auto& kind : kinds) {
        EXPECT_EQ(kind.second, kind.first->GetShadingType());
        // A clone keeps its kind.
        EXPECT_EQ(kind.second, BaseObject::CloneAs<Shading>(*kind.first, false)->GetShadingType());
        // regex_match has to cover the whole string: an underscore and exactly 32 upper-case hex
        // digits, even for a shading with nothing set.
        EXPECT_TRUE(std::regex_match(kind.first->GetGlobalResourceID(), std::regex("_[0-9A-F]{32}")));
    }
    EXPECT_TRUE(FunctionBasedShading::Create()->GetMatrix().IsIdentity());
}

TEST_F(ShadingTest, AxialIdentifiersFollowTheContent) {
    auto a = gradient<AxialShading>();
    auto b = gradient<AxialShading>();
    EXPECT_EQ(a->GetGlobalResourceID(), b->GetGlobalResourceID());

    // Only the second flag differs from gradient(), so the identifier has to take in the flags'
    // values and not just the presence of the list.
    b->SetExtend({true, true});
    EXPECT_NE(a->GetGlobalResourceID(), b->GetGlobalResourceID());

    // Same members, other type.
    EXPECT_NE(a->GetGlobalResourceID(), gradient<RadialShading>()->GetGlobalResourceID());
}

// Export writes every one of these, so each must tell two shadings apart.
TEST_F(ShadingTest, EverySetterChangesTheIdentifier) {
    const std::vector<std::pair<const char*, std::function<void(AxialShading&)>>> changes = {
        {"colour space", [this](AxialShading& s) { s.SetColorSpace(cmyk); }},
        {"function", [](AxialShading& s) { s.SetFunction(ramp({0, 1, 0})); }},
        {"anti-alias", [](AxialShading& s) { s.SetAntiAlias(true); }},
        {"box", [](AxialShading& s) { s.SetBBox(Rect(0, 0, 10, 10)); }},
        {"coords", [](AxialShading& s) { s.SetCoords({0, 0, 50, 0}); }},
        {"domain", [](AxialShading& s) { s.SetDomain({0, 2}); }},
    };
    for (const auto& change : changes) {
        // A fresh shading for each entry keeps the changes from adding up, so a failure belongs to
        // the one setter named in change.first. A new entry needs a value other than the one
        // gradient() sets, or the identifiers would rightly stay equal.
        auto shading = gradient<AxialShading>();
        const std::string before = shading->GetGlobalResourceID();
        change.second(*shading);
        EXPECT_NE(before, shading->GetGlobalResourceID()) << change.first;
    }
}

TEST_F(ShadingTest, FunctionBasedShadingsPlacedByOtherMatricesStayApart) {
    auto a = FunctionBasedShading::Create();
    a->SetColorSpace(rgb);
    a->SetFunction(ramp({1, 1, 1}));
    a->SetDomain({0, 1, 0, 1});
    auto b = BaseObject::CloneAs<FunctionBasedShading>(*a, false);
    EXPECT_EQ(a->GetGlobalResourceID(), b->GetGlobalResourceID());

    // Until here both matrices are the identity that a new shading starts with; the clone's own
    // matrix is then the sole difference.
    b->SetMatrix(Matrix(2, 0, 0, 2, 10, 10));
    EXPECT_EQ(Matrix(2, 0, 0, 2, 10, 10), b->GetMatrix());
    EXPECT_NE(a->GetGlobalResourceID(), b->GetGlobalResourceID());
    // The matrix has to survive a clone made with the flag set as well, not only the one made with
    // false above.
    EXPECT_EQ(Matrix(2, 0, 0, 2, 10, 10), BaseObject::CloneAs<FunctionBasedShading>(*b, true)->GetMatrix());
}

TEST_F(ShadingTest, ASingleFunctionHidesTheFunctionList) {
    auto withList = gradient<AxialShading>();
    auto withoutList = gradient<AxialShading>();
    // Both shadings still hold the single function from gradient(), so adding a list to one of
    // them must leave its identifier alone.
    withList->SetFunctions({ramp({1}), ramp({0.5f})});
    EXPECT_EQ(withoutList->GetGlobalResourceID(), withList->GetGlobalResourceID());

    // Without the single function the list counts.
    withList->SetFunction(nullptr);
    // Now neither has a single function: one is left with two listed functions and the other with
    // none.
    withoutList->SetFunction(nullptr);
    EXPECT_NE(withoutList->GetGlobalResourceID(), withList->GetGlobalResourceID());
}

TEST_F(ShadingTest, ClonesShareTheSpaceAndOwnTheirFunctions) {
    auto source = gradient<AxialShading>();
    source->SetBBox(Rect(1, 2, 3, 4));
    source->SetAntiAlias(true);
    auto copy = BaseObject::CloneAs<AxialShading>(*source, false);
    EXPECT_EQ(source->GetColorSpace(), copy->GetColorSpace());
    ASSERT_TRUE(copy->GetFunction());
    // The function is a separate object, so changing the clone's function leaves the source's
    // alone. The equal identifiers below show that its content was carried over.
    EXPECT_NE(source->GetFunction(), copy->GetFunction());
    EXPECT_EQ(source->GetCoords(), copy->GetCoords());
    EXPECT_EQ(source->GetExtend(), copy->GetExtend());
    EXPECT_TRUE(copy->GetAntiAlias());
    EXPECT_EQ(source->GetGlobalResourceID(), copy->GetGlobalResourceID());

    auto listed = gradient<AxialShading>();
    listed->SetFunction(nullptr);
    // The null entry checks that cloning copes with a gap and keeps the list's length and
    // positions. The flag is true here and the listed function is still copied, whereas mesh data
    // is shared under that flag.
    listed->SetFunctions({ramp({1}), nullptr});
    auto listedCopy = BaseObject::CloneAs<AxialShading>(*listed, true);
    ASSERT_EQ(2u, listedCopy->GetFunctions().size());
    ASSERT_TRUE(listedCopy->GetFunctions()[0]);
    EXPECT_NE(listed->GetFunctions()[0], listedCopy->GetFunctions()[0]);
    EXPECT_FALSE(listedCopy->GetFunctions()[1]);
}

TEST_F(ShadingTest, MeshDataIsSharedOrCopiedByTheCloneFlag) {
    auto mesh = CoonsPatchShading::Create();
    mesh->SetData(bytes({1, 2, 3}));

    auto shared = BaseObject::CloneAs<CoonsPatchShading>(*mesh, true);
    EXPECT_EQ(mesh->GetData(), shared->GetData());

    // With false the clone gets its own data object. Digest and identifier still match, so the
    // identifier rests on the bytes and not on which object holds them.
    auto copied = BaseObject::CloneAs<CoonsPatchShading>(*mesh, false);
    ASSERT_TRUE(copied->GetData());
    EXPECT_NE(mesh->GetData(), copied->GetData());
    EXPECT_EQ(mesh->GetData()->GetDigest(), copied->GetData()->GetDigest());
    EXPECT_EQ(mesh->GetGlobalResourceID(), copied->GetGlobalResourceID());

    // The data's bytes are part of the identifier.
    copied->SetData(bytes({1, 2, 4}));
    EXPECT_NE(mesh->GetGlobalResourceID(), copied->GetGlobalResourceID());
}

TEST_F(ShadingTest, MeshMembersEnterTheIdentifier) {
    const std::vector<std::pair<const char*, std::function<void(MeshShading&)>>> changes = {
        {"decode", [](MeshShading& s) { s.SetDecode({0, 1, 0, 1, 0, 1}); }},
        {"coordinate bits", [](MeshShading& s) { s.SetBitsPerCoordinate(32); }},
        {"component bits", [](MeshShading& s) { s.SetBitsPerComponent(16); }},
        {"flag bits", [](MeshShading& s) { s.SetBitsPerFlag(2); }},
    };
    for (const auto& change : changes) {
        auto mesh = FreeFormGouraudShading::Create();
        // These starting values differ from the ones in the table: 16 becomes 32, 8 becomes 16, 8
        // becomes 2, and the unset Decode becomes six numbers. Keep them apart when adding an
        // entry, since equal values would leave the identifier unchanged.
        mesh->SetBitsPerCoordinate(16);
        mesh->SetBitsPerComponent(8);
        mesh->SetBitsPerFlag(8);
        const std::string before = mesh->GetGlobalResourceID();
        change.second(*mesh);
        EXPECT_NE(before, mesh->GetGlobalResourceID()) << change.first;
    }
}

namespace {

// One row of the layout table. It carries a factory instead of a mesh, so the loop can build any
// mesh type through the base pointer, and the eight results are compared as one vector whose order
// is fixed by the list at the end of the struct.
struct LayoutCase {
    const char* name;
    std::function<std::shared_ptr<MeshShading>()> make;
    Kind space;
    int flag, coordinate, component;
    bool function;
    // bits per flag, vertex colour offset, vertex bits, first patch colour
    // offset, next patch colour offset, first patch bits, next patch bits,
    // colour values
    std::vector<int> expected;
};

} // namespace

TEST_F(ShadingTest, MeshDataLayouts) {
    // Colour offsets are flag bits plus points * 2 * coordinate bits; totals add colours * values
    // * component bits. Coons, first patch: 8 + 12 * 2 * 16 = 392, plus 4 * 4 * 8 = 520; next
    // patch: 8 + 8 * 2 * 16 = 264, plus 2 * 4 * 8 = 328. The tensor patch has 16 and 12 points,
    // hence 520 and 392. A free-form vertex is 8 + 32 = 40, plus 3 * 8 = 64. The lattice rows set
    // flag bits that must not count: 32, not 39. With a function a colour is one value: 392 + 4 *
    // 16 = 456.
    const std::vector<LayoutCase> cases = {
        // 12 points and 4 CMYK colours, then 8 points and 2 colours.
        {"Coons", [] { return CoonsPatchShading::Create(); }, Kind::CMYK, 8, 16, 8, false,
         {8, 0, 0, 392, 264, 520, 328, 4}},
        {"tensor", [] { return TensorProductPatchShading::Create(); }, Kind::CMYK, 8, 16, 8, false,
         {8, 0, 0, 520, 392, 648, 456, 4}},
        {"free form", [] { return FreeFormGouraudShading::Create(); }, Kind::RGB, 8, 16, 8, false,
         {0, 40, 64, 0, 0, 0, 0, 3}},
        // VerticesPerRow takes no part.
        {"lattice", [] { return LatticeFormGouraudShading::Create(); }, Kind::RGB, 7, 16, 8, false,
         {0, 32, 56, 0, 0, 0, 0, 3}},
        // One parametric value per colour when a function gives the colours.
        {"Coons with function", [] { return CoonsPatchShading::Create(); }, Kind::CMYK, 8, 16, 16, true,
         {8, 0, 0, 392, 264, 456, 296, 1}},
        {"free form with function", [] { return FreeFormGouraudShading::Create(); }, Kind::RGB, 8, 16, 16, true,
         {0, 40, 56, 0, 0, 0, 0, 1}},
        {"lattice with function", [] { return LatticeFormGouraudShading::Create(); }, Kind::RGB, 4, 8, 8, true,
         {0, 16, 24, 0, 0, 0, 0, 1}},
    };
    for (const LayoutCase& c : cases) {
        std::shared_ptr<MeshShading> mesh = c.make();
        auto space = DeviceColorSpace::Create(c.space);
        mesh->SetColorSpace(space);
        mesh->SetBitsPerFlag(c.flag);
        mesh->SetBitsPerCoordinate(c.coordinate);
        mesh->SetBitsPerComponent(c.component);
        if (c.function)
            mesh->SetFunction(ramp(Floats(size_t(space->GetComponentsNumber()), 1.0f)));
        MeshVertex layout;
        // Patch rows expect 0 here, so a start of -1 reveals a layout call that leaves the vertex
        // fields untouched.
        layout.vertexBits = -1;
        mesh->GetDataLayout(layout);
        EXPECT_EQ(space, layout.colorSpace) << c.name;
        EXPECT_EQ(c.component, layout.bitsPerComponent) << c.name;
        // Only the patch rows report the flag width in bitsPerFlag. Free-form rows expect 0 there
        // although their 8 flag bits are already counted in the colour offset of 40.
        EXPECT_EQ(c.expected,
                  std::vector<int>({layout.bitsPerFlag, layout.vertexColorOffset, layout.vertexBits,
                                    layout.firstPatchColorOffset, layout.nextPatchColorOffset,
                                    layout.firstPatchBits, layout.nextPatchBits, layout.colorValues}))
            << c.name;
    }
}

TEST_F(ShadingTest, AFunctionListAlsoMakesColoursParametric) {
    auto mesh = CoonsPatchShading::Create();
    mesh->SetColorSpace(rgb);
    mesh->SetBitsPerComponent(8);
    // No single function is set. Three functions of one output each, one per RGB component, still
    // read one parametric value per colour, so the count is 1 and not 3.
    mesh->SetFunctions({ramp({1}), ramp({1}), ramp({1})});
    MeshVertex layout;
    mesh->GetDataLayout(layout);
    EXPECT_EQ(1, layout.colorValues);
}

TEST_F(ShadingTest, ColourDecodeDropsTheCoordinateRanges) {
    auto mesh = LatticeFormGouraudShading::Create();
    mesh->SetColorSpace(rgb);
    // The first four numbers are the x and y ranges; the remaining three pairs match the three RGB
    // components.
    mesh->SetDecode({0, 612, 0, 792, 0, 1, 0, 1, 0, 1});
    MeshVertex layout;
    mesh->GetDataLayout(layout);
    EXPECT_EQ(Floats({0, 1, 0, 1, 0, 1}), layout.colorDecode);

    // A short or missing Decode leaves no colour ranges; a layout without a
    // colour space counts no colour values.
    auto bare = TensorProductPatchShading::Create();
    bare->SetDecode({0, 612});
    // The layout is used again on purpose: it still holds the rgb space and three colour values of
    // the first mesh, and now a stray 9. GetDataLayout has to overwrite them all, and with only
    // two Decode numbers it must not skip four and read past the end.
    layout.colorDecode = {9};
    bare->GetDataLayout(layout);
    EXPECT_TRUE(layout.colorDecode.empty());
    EXPECT_FALSE(layout.colorSpace);
    EXPECT_EQ(0, layout.colorValues);
}
