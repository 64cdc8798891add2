/*
 * Tests how the list of places is built and which place a folder is said to lie in. The home
 * folder, Pictures folder, user name and mounted volumes are all passed in as plain data, so the
 * results do not depend on the machine. The expected order is home, Pictures, volumes and last the
 * root of the file system.
 */
#include <gtest/gtest.h>

#include "toolkit/FolderPlaces.h"

namespace {

using tk::FolderPlace;
using tk::MountedVolume;

const FolderPlace kHome{"Dossier personnel", "/home/ann"};
const FolderPlace kRoot{"Système de fichiers", "/"};

struct PlacesCase {
    const char* name;
    QString pictures;
    std::vector<MountedVolume> mounted;
    std::vector<FolderPlace> expected;
};

void PrintTo(const PlacesCase& c, std::ostream* os) { *os << c.name; }

class FolderPlacesTest : public testing::TestWithParam<PlacesCase> {};

TEST_P(FolderPlacesTest, AreThoseAFileManagerShows)
{
    const PlacesCase& c = GetParam();
    // The user name decides which folders under /media and /run/media count as this user's.
    EXPECT_EQ(tk::PlacesOf("/home/ann", c.pictures, "ann", c.mounted), c.expected);
}

// A mount counts when it lies directly in /media/ann, /run/media/ann or /mnt: /mnt/backup does,
// /mnt itself and /mnt/backup/inner do not. /media/annex/disk guards against matching the bare
// prefix /media/ann. Without a label the last part of the mount point is the name, as in
// 3A5F-11C2. A Pictures folder of /home/ann/ is still home despite its slash and adds no second
// entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, FolderPlacesTest,
    testing::Values(
        PlacesCase{"HomeAndTheFileSystem", "", {{"/", ""}, {"/boot", ""}, {"/proc", ""}}, {kHome, kRoot}},
        PlacesCase{"PicturesByItsOwnName", "/home/ann/Images", {}, {kHome, {"Images", "/home/ann/Images"}, kRoot}},
        PlacesCase{"PicturesThatIsTheHomeFolderOnce", "/home/ann/", {}, {kHome, kRoot}},
        PlacesCase{"VolumesByLabelElseByMountPoint",
                   "",
                   {{"/media/ann/CARTE SD", "CARTE SD"},
                    {"/run/media/ann/3A5F-11C2", ""},
                    {"/mnt/backup", "Sauvegardes"},
                    {"/media/ann", ""}},
                   {kHome,
                    {"CARTE SD", "/media/ann/CARTE SD"},
                    {"3A5F-11C2", "/run/media/ann/3A5F-11C2"},
                    {"Sauvegardes", "/mnt/backup"},
                    kRoot}},
        PlacesCase{"NotAnotherUsersNorDeeperMounts",
                   "",
                   {{"/media/bob/USB", "USB"}, {"/mnt/backup/inner", ""}, {"/media/annex/disk", ""}, {"/mnt", ""}},
                   {kHome, kRoot}}),
    [](const testing::TestParamInfo<PlacesCase>& info) { return std::string(info.param.name); });

TEST(FolderPlaces, AFolderLiesInTheDeepestPlaceLeadingToIt)
{
    // The results below are indexes into this list: home 0, Images 1, USB 2, root 3.
    const std::vector<FolderPlace> places = {kHome, {"Images", "/home/ann/Images"}, {"USB", "/media/ann/USB"}, kRoot};
    EXPECT_EQ(tk::PlaceHolding(places, "/home/ann/Images/2026/"), 1);
    EXPECT_EQ(tk::PlaceHolding(places, "/home/ann/Images"), 1);
    // Sharing the first letters is not enough: Imagesque is a sibling of Images, so home holds it.
    EXPECT_EQ(tk::PlaceHolding(places, "/home/ann/Imagesque"), 0);
    EXPECT_EQ(tk::PlaceHolding(places, "/home/ann"), 0);
    EXPECT_EQ(tk::PlaceHolding(places, "/media/ann/USB/DCIM"), 2);
    EXPECT_EQ(tk::PlaceHolding(places, "/srv"), 3);
    // Without the root in the list no place leads to /srv, which gives -1.
    EXPECT_EQ(tk::PlaceHolding({kHome}, "/srv"), -1);
}

} // namespace
