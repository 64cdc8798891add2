// Where a run writes, and what a later scan knows as a run's own file.
#include <gtest/gtest.h>

#include "batch/RunOutputs.h"
#include "support/TempFolder.h"

namespace {

using testing_support::TempFolder;

TEST(PathPieces, ExtensionIsReplacedInTheNameOnly)
{
    // Only a dot in the last piece of the path counts, and there the last one: "a.b.tga" keeps
    // "a.b", and the dot of the folder "p.d" is left alone. A name that starts with its only dot
    // is all extension, so ".hidden" becomes ".png".
    const std::pair<const char*, const char*> cases[] = {
        {"/p/a.jpeg", "/p/a.png"},        {"/p/a.b.tga", "/p/a.b.png"}, {"/p/noext", "/p/noext.png"},
        {"/p.d/noext", "/p.d/noext.png"}, {"/p/.hidden", "/p/.png"},    {"/p/a.", "/p/a.png"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(WithExtension(path, ".png"), expected) << path;
}

TEST(LargeImageOutput, AJpgInAnyLetterCaseIsRewrittenUnderItsOwnName)
{
    // The source is removed only when a PNG takes the place of another format. "c.jpeg" also gets
    // an output of another name, "c.jpg", yet is not removed, and "g.PNG" is its own output, so
    // removing it would lose the result.
    struct Case {
        const char* source;
        TOutputFormat format;
        const char* output;
        bool removesSource;
    } cases[] = {
        {"/p/a.jpg", TOutputFormat::Jpeg, "/p/a.jpg", false},
        {"/p/DSC_0001.JPG", TOutputFormat::Jpeg, "/p/DSC_0001.JPG", false},
        {"/p/b.Jpg", TOutputFormat::Jpeg, "/p/b.Jpg", false},
        {"/p/c.jpeg", TOutputFormat::Jpeg, "/p/c.jpg", false},
        {"/p/d.TGA", TOutputFormat::Jpeg, "/p/d.jpg", false},
        {"/p/e.JPG", TOutputFormat::Png, "/p/e.png", true},
        {"/p/f.tga", TOutputFormat::Png, "/p/f.png", true},
        {"/p/g.PNG", TOutputFormat::Png, "/p/g.png", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LargeImageOutput(c.source, c.format), c.output) << c.source;
        EXPECT_EQ(RemovesSource(c.source, c.format), c.removesSource) << c.source;
    }
}

TEST(RunProduct, BackupsAndThumbnailsAreKnownAndPhotosAreNot)
{
    TempFolder photos;
    // The files have to exist, because a backup is recognised by its neighbours: "Original_a.jpg"
    // counts since "a.jpg" is there, while "Original_c.jpg" has no such partner.
    for (const char* name : {"a.jpg", "b.png", "trip.jpeg"})
        photos.file(name);
    photos.folder("thumbnail");
    const std::string folder = photos.path() + "/";
    const std::string thumbnails = photos / "thumbnail/";
    struct Case {
        std::string folder;
        const char* name;
        bool product;
    } cases[] = {
        {folder, "Original_a.jpg", true},     // the backup of a listed image
        {folder, "Original_b.jpg", true},     // what a PNG run left: b.png in b.jpg's place
        {folder, "Original_trip.jpeg", true}, //
        {folder, "Original_c.jpg", false},    // no c.jpg nor c.png: the user's own photo
        {folder, "Original_.jpg", false},     //
        {folder, "a.jpg", false},             //
        {thumbnails, "TN-a.png", true},       // a thumbnail
        {thumbnails, "TN-a.jpg", true},       //
        {thumbnails, "holiday.jpg", false},   // a photo the user keeps there
        {folder, "TN-a.jpg", false},          // the prefix outside a thumbnail folder
        {photos / "thumbnails/", "TN-a.jpg", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsRunProduct(c.folder, c.name, "Original_", "TN-"), c.product) << c.folder << c.name;
}

// With nothing to strip, "a.jpg" would be looked up as the backup of "a.jpg", which exists, and
// each photo would pass for its own backup.
TEST(RunProduct, AnEmptyBackupPrefixMakesNoImageABackup)
{
    TempFolder photos;
    photos.file("a.jpg");
    EXPECT_FALSE(IsRunProduct(photos.path() + "/", "a.jpg", "", "TN-"));
}

} // namespace
