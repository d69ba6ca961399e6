/*
 * Builds documents in memory, writes them with the generator and checks the resulting files. The
 * bytes are compared with a fixed text, walked through by hand using the cross-reference table,
 * read back with the library's own parsers, and given to qpdf and the Poppler tools. The later
 * tests are about the file on disk: a target is replaced only by a complete result, keeps its mode
 * and its link, and may even be the file the document is still reading from. Most tests start from
 * the same two-page document, built anew for each call.
 */
#include "pdf/Generating/DocumentGenerator.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/CharString.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/Name.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Real.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/Content.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/Page.h"
#include "pdf/Filters/Filter.h"
#include "pdf/Parsing/DocumentParser.h"
#include "pdf/Parsing/ObjectsParser.h"
#include "pdf/Parsing/ParsingContext.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace PDF;

namespace {

std::string generate(const std::shared_ptr<Document>& document) {
    std::ostringstream output;
    DocumentGenerator(output).Generate(document);
    return output.str();
}

// Binary mode keeps every byte as it is. A file that cannot be opened gives an empty string, which
// the comparisons in the tests then report.
std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

inline constexpr auto& run = VytTest::RunCommand;

// An empty result means that nothing was thrown, so the tests compare with "" to tell success from
// failure. Exceptions of other types pass through and fail the test.
std::string failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const CommonUtils::Exception& e) {
        return e.getMessageUtf8();
    }
    return std::string();
}

// Whole values become Integer objects and the rest Real: 200 is an integer, 12.5 is not. Values
// have to fit an int, because the cast is undefined outside its range.
std::shared_ptr<Array> numbers(std::initializer_list<double> values) {
    auto array = Array::Create();
    for (double value : values) {
        if (value == static_cast<int>(value))
            array->Add(Integer::Create(static_cast<int>(value)));
        else
            array->Add(Real::Create(static_cast<float>(value)));
    }
    return array;
}

// Goes through numbers(), so operands follow the same choice between integer and real.
std::vector<std::shared_ptr<Object>> operands(std::initializer_list<double> values) {
    auto array = numbers(values);
    std::vector<std::shared_ptr<Object>> list;
    for (int i = 0; i < array->GetSize(); ++i)
        list.push_back(array->Get(i, false));
    return list;
}

// Two 200 x 200 pages: a blue square, a line of Helvetica text and a 2 x 2
// RGB image (red, green / blue, white) on the first; a CMYK square and the
// same font on the second.
std::shared_ptr<Document> buildDocument() {
    // Initialize has to run before anything is added, since the objects below go into the
    // document's cross-reference table. The pages hold references to them, which is how both pages
    // share one font object.
    auto document = Document::Create();
    document->Initialize();
    auto table = document->GetCrossReferenceTable();

    auto font = Dictionary::Create();
    font->Set("Type", Name::Create("Font"));
    font->Set("Subtype", Name::Create("Type1"));
    font->Set("BaseFont", Name::Create("Helvetica"));
    font->Set("Encoding", Name::Create("WinAnsiEncoding"));
    auto fontReference = table->AddObject(font);

    auto pixels = MemoryDataSource::Create();
    // Two rows of two pixels with three bytes each, top row first. Rows of 8-bit samples need no
    // padding, so twelve bytes are the whole image.
    const unsigned char rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    pixels->GetOutputStream().write(reinterpret_cast<const char*>(rgb), sizeof rgb);
    pixels->RewindInput();
    pixels->AddFilter(Filter::Create(FilterType::FlateDecode, false));
    auto image = Stream::Create();
    image->SetDataSource(pixels);
    image->Set("Type", Name::Create("XObject"));
    image->Set("Subtype", Name::Create("Image"));
    image->Set("Width", Integer::Create(2));
    image->Set("Height", Integer::Create(2));
    image->Set("ColorSpace", Name::Create("DeviceRGB"));
    image->Set("BitsPerComponent", Integer::Create(8));
    auto imageReference = table->AddObject(image);

    auto first = Page::Create(document.get());
    first->InitializeDictionary();
    first->SetMediaBox(numbers({0, 0, 200, 200}));
    first->AddResource("F1", "Font", fontReference);
    // The space in this name cannot stand in a PDF name as it is. It has to be written in escaped
    // form, and alike in the resources and in the content stream, or the image is not found.
    first->AddResource("Im 1", "XObject", imageReference);
    auto content = Content::Create(document.get());
    // The q and Q pair confines the blue fill to the square. The text after it is painted in the
    // default black, which the rendering test looks for.
    content->AddOperation("q");
    content->AddOperation("rg", operands({0, 0, 1}));
    content->AddOperation("re", operands({10, 10, 80, 80}));
    content->AddOperation("f");
    content->AddOperation("Q");
    content->AddOperation("BT");
    content->AddOperation("Tf", std::vector<std::shared_ptr<Object>>{Name::Create("F1"), Integer::Create(24)});
    content->AddOperation("Td", operands({10, 160}));
    // The parentheses test the escaping of strings. A TJ number is in thousandths of the font size
    // and is subtracted, so -50 at size 24 moves the "!" 1.2 points to the right.
    auto kerned = Array::Create();
    kerned->Add(CharString::Create(std::string("Hel(lo)")));
    kerned->Add(Integer::Create(-50));
    kerned->Add(CharString::Create(std::string("!")));
    content->AddOperation("TJ", kerned);
    content->AddOperation("ET");
    content->AddOperation("q");
    // The matrix scales the unit square to 60 x 60 points and puts its lower left corner at (120,
    // 20), so each image pixel covers 30 x 30 points.
    content->AddOperation("cm", operands({60, 0, 0, 60, 120, 20}));
    content->AddOperation("Do", Name::Create("Im 1"));
    content->AddOperation("Q");
    first->SetContents(content->GenerateStream(true));
    document->AddPage(first);

    auto second = Page::Create(document.get());
    second->InitializeDictionary();
    second->SetMediaBox(numbers({0, 0, 200, 200}));
    second->AddResource("F1", "Font", fontReference);
    auto plain = Content::Create(document.get());
    plain->AddOperation("k", operands({0, 1, 1, 0}));
    plain->AddOperation("re", operands({50, 50, 100, 100}));
    plain->AddOperation("f");
    plain->AddOperation("BT");
    plain->AddOperation("Tf", std::vector<std::shared_ptr<Object>>{Name::Create("F1"), Real::Create(12.5f)});
    // The C++ literal holds a single backslash, which must be escaped in the PDF string. The
    // percent sign starts no comment inside a string.
    plain->AddOperation("Tj", CharString::Create(std::string("Page 2 \\ 100%")));
    plain->AddOperation("ET");
    second->SetContents(plain->GenerateStream(false));
    document->AddPage(second);

    document->SetTitle(icu::UnicodeString::fromUTF8("Syntax check"));
    // This comes after the last object has been added. The trailer's size is not brought up to
    // date by generating: the minimal document below has /Size 0 before this call and /Size 4
    // after it.
    document->UpdateTrailerSize();
    return document;
}

// The value of one "Key: value" line of pdfinfo.
std::string infoField(const std::string& output, const std::string& key) {
    // The line break put in front lets the first line match like the others, and searching for it
    // with the key keeps a key from matching in the middle of a line. An absent key gives an empty
    // string.
    const std::string text = "\n" + output;
    size_t at = text.find("\n" + key + ":");
    if (at == std::string::npos)
        return std::string();
    // The 2 counts the line break before the key and the colon after it.
    at = text.find_first_not_of(' ', at + key.size() + 2);
    return text.substr(at, text.find('\n', at) - at);
}

// One 20-byte entry of the cross-reference table; use is 'n' for an object in use and 'f' for a
// free one.
struct XrefLine {
    int64_t offset;
    int generation;
    char use;
};

// The single section of a file this writer wrote, read by hand.
std::vector<XrefLine> crossReferenceLines(const std::string& file, int64_t& xrefAt) {
    // The last occurrence counts. The keyword and its line end are 10 characters, and stoll stops
    // at the line end after the number.
    size_t startxref = file.rfind("startxref\r");
    xrefAt = std::stoll(file.substr(startxref + 10));
    std::vector<XrefLine> lines;
    size_t at = static_cast<size_t>(xrefAt);
    // Without the keyword the list stays empty, and the caller's comparison of sizes fails.
    if (file.compare(at, 5, "xref\r") != 0)
        return lines;
    at += 5;
    size_t headerEnd = file.find('\r', at);
    std::istringstream header(file.substr(at, headerEnd - at));
    int first = -1, count = -1;
    header >> first >> count;
    at = headerEnd + 1;
    // Entries have fixed columns: the offset in 0 to 9, the generation in 11 to 15, the use in 17
    // and a two-byte line end in 18 and 19. The fixed size is what lets a reader jump to an entry
    // by object number, so the separators are checked too.
    for (int i = 0; i < count; ++i, at += 20) {
        std::string line = file.substr(at, 20);
        EXPECT_EQ(' ', line[10]);
        EXPECT_EQ(' ', line[16]);
        EXPECT_EQ(" \r", line.substr(18, 2));
        lines.push_back({std::stoll(line.substr(0, 10)), std::stoi(line.substr(11, 5)), line[17]});
    }
    // The trailer must follow directly after the number of entries that the header announced.
    EXPECT_EQ(0, file.compare(at, 8, "trailer\r"));
    return lines;
}

} // namespace

TEST(DocumentGeneratorTest, MinimalDocumentByteForByte) {
    auto document = Document::Create();
    document->Initialize();
    // The offsets follow from the text: the header lines take 9 + 6 = 15 bytes, object 1 takes 48,
    // object 2 takes 46 and object 3 takes 51, which gives 15, 63, 109 and 160 for the table.
    // Dictionary keys come out in alphabetical order. The ID must not depend on time or chance, or
    // this comparison could not hold.
    const std::string expected = std::string("%PDF-1.4\r%\xE2\xE3\xCF\xD3\r") +
                                 "1 0 obj\r<</Count 0/Kids []/Type /Pages>>\rendobj\r"
                                 "2 0 obj\r<</Pages 1 0 R/Type /Catalog>>\rendobj\r"
                                 "3 0 obj\r<</Producer (Tovarn Folvex 1.0.1)>>\rendobj\r"
                                 "xref\r"
                                 "0 4\r"
                                 "0000000000 65535 f \r"
                                 "0000000015 00000 n \r"
                                 "0000000063 00000 n \r"
                                 "0000000109 00000 n \r"
                                 "trailer\r"
                                 "<</ID [<C03DD2AB2CC793CA55119E7BA0FD4694> <C03DD2AB2CC793CA55119E7BA0FD4694>]"
                                 "/Info 3 0 R/Root 2 0 R/Size 0>>\r"
                                 "startxref\r"
                                 "160\r"
                                 "%%EOF\r";
    EXPECT_EQ(expected, generate(document));

    document->SetMinorVersion(7);
    document->UpdateTrailerSize();
    const std::string again = generate(document);
    // Only the 15 header bytes are compared here; the version digit changes without shifting any
    // offset.
    EXPECT_EQ(0, again.compare(0, 15, std::string("%PDF-1.7\r%\xE2\xE3\xCF\xD3\r")));
    EXPECT_NE(std::string::npos, again.find("/Size 4>>"));
}

TEST(DocumentGeneratorTest, OffsetsPointAtTheirObjects) {
    auto document = buildDocument();
    const std::string file = generate(document);
    int64_t xrefAt = 0;
    std::vector<XrefLine> lines = crossReferenceLines(file, xrefAt);
    // The "0 " after the line end tells the table from the "xref" inside "startxref", which is
    // followed by an offset.
    EXPECT_EQ(static_cast<size_t>(xrefAt), file.rfind("xref\r0 "));
    ASSERT_EQ(static_cast<size_t>(document->GetCrossReferenceTable()->GetSize()), lines.size());
    // Entry 0 is the head of the list of free objects and has the generation 65535 by the PDF
    // standard.
    EXPECT_EQ(65535, lines[0].generation);
    EXPECT_EQ('f', lines[0].use);
    for (size_t number = 1; number < lines.size(); ++number) {
        EXPECT_EQ('n', lines[number].use);
        const std::string head = std::to_string(number) + " 0 obj\r";
        EXPECT_EQ(0, file.compare(static_cast<size_t>(lines[number].offset), head.size(), head)) << number;
    }

    // Every object reads back at its offset with the parsers.
    std::istringstream input(file);
    ParsingContext context(input);
    // Stream lengths are written after their streams.
    context.SetRecoveringStreamLengths(true);
    // The offset is set anew for each object, so a parse that stops too early or too late cannot
    // affect the next one. After the object itself the next token must be "endobj", which shows
    // that the parser consumed exactly one object.
    for (size_t number = 1; number < lines.size(); ++number) {
        context.SetOffset(lines[number].offset);
        for (const std::string& expected : {std::to_string(number), std::string("0"), std::string("obj")}) {
            ASSERT_TRUE(context.NextToken(true));
            EXPECT_EQ(expected, context.GetCurrentToken());
        }
        EXPECT_TRUE(ObjectsParser().ParseObject(context)) << number;
        ASSERT_TRUE(context.NextToken(true));
        EXPECT_EQ("endobj", context.GetCurrentToken()) << number;
    }
}

TEST(DocumentGeneratorTest, StreamLengthObjectFollowsItsStream) {
    auto document = buildDocument();
    const std::string file = generate(document);
    int streams = 0;
    for (size_t at = file.find("\rstream\r\n"); at != std::string::npos; at = file.find("\rstream\r\n", at + 1)) {
        ++streams;
        // The 9 is the length of the search text above, so data is the first byte of the stream.
        size_t data = at + 9;
        size_t end = file.find("\r\nendstream\r\rendobj\r", data);
        ASSERT_NE(std::string::npos, end);
        // Searching backwards from the stream finds the key in its own dictionary. The value is a
        // reference such as "7 0 R", and the digits up to the space are the number of the length
        // object.
        size_t lengthKey = file.rfind("/Length ", at);
        const std::string lengthNumber = file.substr(lengthKey + 8, file.find(' ', lengthKey + 8) - lengthKey - 8);
        // The length excludes the line break before "endstream". The 20 bytes of the end text are
        // skipped to reach the object that must come next.
        const std::string expected = lengthNumber + " 0 obj\r" + std::to_string(end - data) + "\rendobj\r";
        EXPECT_EQ(expected, file.substr(end + 20, expected.size()));
    }
    // The image and the contents of the two pages.
    EXPECT_EQ(3, streams);
}

TEST(DocumentGeneratorTest, WrittenFilePassesIndependentReaders) {
    auto document = buildDocument();
    const std::string folder = VytTest::TempDir();
    const std::string path = folder + "/built.pdf";
    DocumentGenerator::GenerateFile(document, path);

    std::string output;
    // qpdf also exits with a nonzero status when it only has warnings, so 0 means a file without
    // complaints.
    EXPECT_EQ(0, run("qpdf --check '" + path + "'", output)) << output;
    EXPECT_NE(std::string::npos, output.find("No syntax or stream encoding errors")) << output;

    ASSERT_EQ(0, run("pdfinfo '" + path + "'", output)) << output;
    EXPECT_EQ("2", infoField(output, "Pages")) << output;
    EXPECT_EQ("Tovarn Folvex 1.0.1", infoField(output, "Producer")) << output;
    EXPECT_EQ("Syntax check", infoField(output, "Title")) << output;
    EXPECT_EQ("200 x 200 pts", infoField(output, "Page size")) << output;
    EXPECT_EQ(std::string::npos, output.find("Syntax Error")) << output;

    // Rendered at 72 dpi, one pixel per point, rows from the top.
    ASSERT_EQ(0, run("pdftoppm -r 72 -f 1 -l 1 '" + path + "' '" + folder + "/page'", output)) << output;
    const std::string ppm = readFile(folder + "/page-1.ppm");
    // The header is 15 bytes long, and the pixel offsets below rely on exactly that. Three bytes
    // per pixel follow it.
    ASSERT_EQ(0, ppm.compare(0, 15, "P6\n200 200\n255\n")) << ppm.substr(0, 20);
    // Rows count from the top while PDF counts from the bottom, so (50, 150) is 50 points above
    // the lower edge, inside the blue square. Its bytes start at 15 + 3 * (150 * 200 + 50) =
    // 90165.
    auto pixel = [&](int x, int y) {
        size_t at = 15 + 3 * (static_cast<size_t>(y) * 200 + static_cast<size_t>(x));
        char text[16];
        std::snprintf(text, sizeof text, "%d %d %d", static_cast<unsigned char>(ppm[at]),
                      static_cast<unsigned char>(ppm[at + 1]), static_cast<unsigned char>(ppm[at + 2]));
        return std::string(text);
    };
    EXPECT_EQ("0 0 255", pixel(50, 150));    // the blue square
    // The image covers columns and rows 120 to 180, so 135 lies in its first pixel and 165 in its
    // second, in either direction.
    EXPECT_EQ("255 0 0", pixel(135, 135));   // the image's red corner
    EXPECT_EQ("0 0 255", pixel(135, 165));   // its blue corner
    EXPECT_EQ("255 255 255", pixel(195, 5)); // paper
    bool ink = false;                        // the text line
    // The baseline is 160 points up, at row 40. One fully black pixel is enough, so the check does
    // not depend on the exact shape of the letters.
    for (int y = 15; y < 40 && !ink; ++y)
        for (int x = 10; x < 100 && !ink; ++x)
            ink = pixel(x, y) == "0 0 0";
    EXPECT_TRUE(ink);
}

TEST(DocumentGeneratorTest, WriteFailuresAreThrown) {
    VytTest::EnsureLog();
    auto document = buildDocument();

    EXPECT_NE("", failureOf([&] { DocumentGenerator::GenerateFile(document, "/proc/vyt-unwritable.pdf"); }));
    EXPECT_NE("", failureOf([&] { DocumentGenerator::GenerateFile(document, "/no/such/folder/out.pdf"); }));
    // Permission bits do not stop root, so the read-only folder proves something only for other
    // users.
    if (geteuid() != 0) {
        const std::string folder = VytTest::TempDir();
        ASSERT_EQ(0, chmod(folder.c_str(), 0555));
        EXPECT_NE("", failureOf([&] { DocumentGenerator::GenerateFile(document, folder + "/out.pdf"); }));
        // Write permission is given back so that the folder can be changed and emptied again.
        chmod(folder.c_str(), 0755);
    }
    // The device accepts the open and refuses the data.
    EXPECT_NE("", failureOf([&] { DocumentGenerator::GenerateFile(document, "/dev/full"); }));

    std::ostringstream nothing;
    EXPECT_EQ("Null document", failureOf([&] { DocumentGenerator(nothing).Generate(nullptr); }));
    // A null document is refused before even the header is written.
    EXPECT_EQ("", nothing.str());

    // A stream that cannot be written fails the whole document.
    auto broken = MemoryDataSource::Create();
    broken->GetOutputStream() << "data";
    broken->AddFilter(Filter::Create(FilterType::JBIG2Decode, false));
    auto stream = Stream::Create();
    stream->SetDataSource(broken);
    // The broken stream stays in the document from here on, so this case comes last: placed
    // earlier, it would make the other calls fail for the wrong reason.
    document->GetCrossReferenceTable()->AddObject(stream);
    std::ostringstream partial;
    EXPECT_NE("", failureOf([&] { DocumentGenerator(partial).Generate(document); }));
}

namespace {

// The names in a folder, sorted.
std::vector<std::string> namesIn(const std::string& folder) {
    // Tests compare the whole listing, so a temporary file left behind shows up. The order of
    // readdir is unspecified, hence the sort. A folder that cannot be opened gives an empty list.
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(PdfExportFile, ReplacesTheTargetOnlyWhenComplete) {
    const std::string folder = VytTest::TempDir();
    const std::string path = folder + "/out.pdf";
    {
        // The block closes the stream, so the old content is in the file before the generator
        // runs.
        std::ofstream old(path, std::ios::binary);
        old << "old content";
    }
    // Mode 0640 differs from the 0644 that a new file usually gets, so finding it again below
    // shows that it was taken from the old file.
    ASSERT_EQ(0, chmod(path.c_str(), 0640));
    DocumentGenerator::GenerateFile(buildDocument(), path);
    // Both documents are built anew, and only their sizes are compared.
    EXPECT_EQ(generate(buildDocument()).size(), readFile(path).size());
    EXPECT_EQ(0u, readFile(path).find("%PDF-1."));
    EXPECT_EQ(std::vector<std::string>{"out.pdf"}, namesIn(folder));
    struct stat status;
    ASSERT_EQ(0, stat(path.c_str(), &status));
    EXPECT_EQ(0640u, status.st_mode & 0777);

    // A link keeps pointing at the file, which is replaced.
    const std::string link = folder + "/link.pdf";
    ASSERT_EQ(0, symlink(path.c_str(), link.c_str()));
    {
        std::ofstream old(path, std::ios::binary);
        old << "old content";
    }
    DocumentGenerator::GenerateFile(buildDocument(), link);
    struct stat linkStatus;
    // lstat looks at the link itself, where stat would follow it to the file and hide a replaced
    // link.
    ASSERT_EQ(0, lstat(link.c_str(), &linkStatus));
    EXPECT_TRUE(S_ISLNK(linkStatus.st_mode));
    EXPECT_EQ(0u, readFile(path).find("%PDF-1."));
    EXPECT_EQ((std::vector<std::string>{"link.pdf", "out.pdf"}), namesIn(folder));

    // A device is written in place, not replaced by a file.
    DocumentGenerator::GenerateFile(buildDocument(), "/dev/null");
    struct stat device;
    ASSERT_EQ(0, stat("/dev/null", &device));
    EXPECT_TRUE(S_ISCHR(device.st_mode));

    EXPECT_NE("", failureOf([&] { DocumentGenerator::GenerateFile(buildDocument(), folder + "/none/out.pdf"); }));
    // The failed export must leave neither a new file nor a changed listing.
    EXPECT_EQ((std::vector<std::string>{"link.pdf", "out.pdf"}), namesIn(folder));
}

TEST(PdfExportFile, AWriteFailingHalfWayKeepsTheOldFile) {
    const std::string folder = VytTest::TempDir();
    const std::string path = folder + "/out.pdf";
    // Longer than the limit of 256 bytes set below, so writing into the old file directly would be
    // noticed by its content.
    const std::string old(4000, 'x');
    {
        std::ofstream file(path, std::ios::binary);
        file << old;
    }
    // A child process whose files may not grow past 256 bytes: the write
    // fails with EFBIG instead of ending the process.
    VytTest::EnsureLog();
    // The size limit cannot be raised again by an ordinary process, so it is set in a child and
    // the parent stays free to read and compare.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{256, 256};
        setrlimit(RLIMIT_FSIZE, &limit);
        // _exit ends the child without running the exit handlers and buffer flushes it inherited
        // from the parent. Status 3 means that the write threw as expected, and 0 that it went
        // through.
        _exit(failureOf([&] { DocumentGenerator::GenerateFile(buildDocument(), path); }).empty() ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    // An exit has to be told from death by a signal, since only then does the status hold the 3.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(3, WEXITSTATUS(status));
    EXPECT_EQ(old, readFile(path));
    // The partly written temporary file must be gone as well.
    EXPECT_EQ(std::vector<std::string>{"out.pdf"}, namesIn(folder));
}

TEST(PdfExportFile, AFileIsWrittenOverItsOwnInput) {
    const std::string folder = VytTest::TempDir();
    const std::string path = folder + "/same.pdf";
    DocumentGenerator::GenerateFile(buildDocument(), path);
    const size_t size = readFile(path).size();

    // The stream is declared before the context and the document, so it is destroyed after them
    // and stays open while the document still reads from it.
    std::ifstream input(path, std::ios::binary);
    ParsingContext context(input);
    context.SetFileName(path);
    auto document = ObjectCast<Document>(DocumentParser().ParseObject(context));
    // The cast gives null if the parsed object is not a document, and everything after this needs
    // one.
    ASSERT_TRUE(document);
    // The read streams still take their data from the file being replaced.
    DocumentGenerator::GenerateFile(document, path);
    std::string output;
    EXPECT_EQ(0, run("qpdf --check '" + path + "'", output)) << output;
    // The rewritten file need not have the same size, but one below half of it would have lost
    // stream data.
    EXPECT_GE(readFile(path).size(), size / 2);
    EXPECT_EQ(std::vector<std::string>{"same.pdf"}, namesIn(folder));
}

} // namespace

