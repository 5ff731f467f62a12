/*
 * Makes a new database file, or a whole installation, without ever leaving a partial file under
 * the database's name. Each database is built in a staging folder beside the target: the file is
 * created, its tables are made from TempleSchema(), the starting rows are appended and the bytes
 * are synced, and only then is the file hard-linked to the target name and the folder synced.
 * Destroying the staging folder removes only its own name for the file, while the linked name
 * keeps the file. An installation first checks the target, then makes its folders and placeholder
 * pictures the same way, and finally builds the database with the name prefixes added.
 */
#include "app/core/CreateTempleDatabase.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/core/FileConnection.h"
#include "app/core/GoodsTypes.h"
#include "app/core/SchemaStatements.h"
#include "app/core/TableRows.h"
#include "app/core/TempleSchema.h"
#include "app/core/WorkingFolder.h"
#include "engine/access/LocalSession.h"
#include "engine/access/Query.h"
#include "platform/ui/Picture.h"

namespace {

constexpr const char* kTempleName = "วัดตัวอย่าง";
// The titles a new installation offers in the donor register, in this order.
constexpr const char* kCommonNamePrefixes[] = {"คุณ", "นาย", "นาง", "นางสาว", "พระ"};
// The placeholder picture: plain light grey, of the proportions of a passport
// photograph.
constexpr int kPlaceholderWidth = 120;
constexpr int kPlaceholderHeight = 150;
constexpr TColor kPlaceholderColor = RGBColor(0xE0, 0xE0, 0xE0);

// A folder beside the target for building the file, removed with what it
// holds when the creation ends, whichever way.
class StagingFolder {
 public:
  // mkdtemp replaces the six X's with a unique suffix and creates the folder. The folder sits in
  // `parent`, on the same file system as the target, because a hard link cannot cross file
  // systems.
  explicit StagingFolder(const std::filesystem::path& parent) {
    std::string pattern = (parent / ".dat_temple-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
      throw Exception("Cannot create a folder in '" + parent.string() + "': " + std::strerror(errno));
    path_ = pattern;
  }
  // Errors are ignored, so a destructor that runs during an exception does not throw.
  ~StagingFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

[[noreturn]] void ThrowExists(const std::filesystem::path& target) {
  throw EDatabaseFileExists("The database file '" + target.string() +
                            "' already exists; nothing was changed");
}

// The database file of `folder`, which must not exist yet.
std::filesystem::path NewDatabaseFile(const std::filesystem::path& folder) {
  std::filesystem::path target = folder / kDatabaseFileName;
  // symlink_status treats a symbolic link at the name as taken, even one that points nowhere;
  // exists on the plain path would follow the link and report false for a dangling one.
  if (std::filesystem::exists(std::filesystem::symlink_status(target))) ThrowExists(target);
  return target;
}

void CreateFile(const std::filesystem::path& file) {
  TVTRLocalSession session;
  session.DatabaseFileName = file.string();
  session.PageSize = 4096;
  session.PagesPerExtent = 8;
  session.MaxConnections = 500;
  session.MultiUser = true;
  session.CreateDatabase();
}

void CreateTables(const std::filesystem::path& file) {
  FileConnection connection(file);
  {
    // The query lives in this block so that it is destroyed before the connection closes.
    const std::unique_ptr<TVTRQuery> query = connection.Query();
    for (const TableDefinition& definition : TempleSchema()) {
      query->SQL().SetText(CreateTableStatement(definition));
      query->ExecSQL();
    }
  }
  connection.Close();
}

// Numbered("view", 0, 9, "0") gives view0 to view9, each with "0"; when first is above last it
// gives none.
std::vector<TableColumnValue> Numbered(const std::string& name, int first, int last, const std::string& value) {
  std::vector<TableColumnValue> values;
  for (int i = first; i <= last; ++i) values.push_back({name + std::to_string(i), value});
  return values;
}

std::vector<TableRow> StartingRows() {
  TableRow settings{"sys_sys",
                    {{"of_id", "1"},
                     {"of_name", kTempleName},
                     {"prefix1", "LAND"},
                     {"prefix3", "HALL"},
                     {"prefix5", "DONA"},
                     {"prefix6", "PURC"},
                     {"prefix7", "SALE"},
                     {"prefix_donate", "DONR"},
                     {"prn_preview", "0"},
                     {"prn_logo", "0"},
                     {"prn_top", "0"},
                     {"prn_left", "0"},
                     {"tax_status", "0"},
                     {"tax_rate", "7"},
                     {"com_port", "1"},
                     {"type_business", "1"},
                     {"type_business2", "0"},
                     {"skin", "0"}}};
  const std::vector<TableColumnValue> views = Numbered("view", 0, 9, "0");
  settings.Values.insert(settings.Values.end(), views.begin(), views.end());
  return {settings,
          {"tresksys", {{"of_id", "1"}, {"of_name", kTempleName}, {"prn_top", "0"}, {"prn_left", "0"}}},
          {"hotel_sys",
           {{"of_name", kTempleName},
            {"prn_top", "0"},
            {"prn_left", "0"},
            {"tax_status", "0"},
            {"tax_rate", "7"}}},
          {"type", {{"type_no", "0"}, {"type_name", kGoodsTypeNames[0]}}},
          {"type", {{"type_no", "1"}, {"type_name", kGoodsTypeNames[1]}}},
          {"password", {{"usrname", kAdminUserName}, {"passwd", kAdminPassword}, {"ac1", "1"}}}};
}

std::vector<TableRow> NamePrefixRows() {
  std::vector<TableRow> rows;
  for (const char* name : kCommonNamePrefixes) rows.push_back({"cust_prefix", {{"prefix_name", name}}});
  return rows;
}

// Puts a file's bytes, or a folder's names, on the disk; a failure raises.
void SyncToDisk(const std::filesystem::path& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const bool synced = descriptor >= 0 && ::fsync(descriptor) == 0;
  // errno is read before close, which could change it; when open failed, it holds open's error.
  const int error = errno;
  if (descriptor >= 0) ::close(descriptor);
  if (!synced) throw Exception("Cannot write '" + path.string() + "' to the disk: " + std::strerror(error));
}

void MakeFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw Exception("Cannot create the folder '" + folder.string() + "': " + error.message());
}

// Gives the file the name `target` too, unless that name is taken.
void LinkUnlessPresent(const std::filesystem::path& file, const std::filesystem::path& target) {
  if (::link(file.c_str(), target.c_str()) != 0 && errno != EEXIST)
    throw Exception("Cannot create the file '" + target.string() + "': " + std::strerror(errno));
}

// Makes the database file of `folder` with `rows`, as CreateTempleDatabase.
std::filesystem::path CreateDatabaseWith(const std::filesystem::path& folder, const std::vector<TableRow>& rows) {
  const std::filesystem::path target = NewDatabaseFile(folder);
  const StagingFolder staging(folder);
  const std::filesystem::path built = staging.Path() / kDatabaseFileName;
  CreateFile(built);
  CreateTables(built);
  AppendRows(built, rows);
  // The content must be on the disk before the name appears; otherwise a crash after the link
  // could leave a named but incomplete file.
  SyncToDisk(built);
  // A link never replaces an existing name, unlike a rename.
  if (::link(built.c_str(), target.c_str()) != 0) {
    // Someone else made the target after the check in NewDatabaseFile; their file is left as it
    // is.
    if (errno == EEXIST) ThrowExists(target);
    throw Exception("Cannot create the database file '" + target.string() + "': " + std::strerror(errno));
  }
  // Syncing the folder puts the new name itself on the disk.
  SyncToDisk(folder);
  return target;
}

}  // namespace

std::filesystem::path CreateTempleDatabase(const std::filesystem::path& folder) {
  return CreateDatabaseWith(folder, StartingRows());
}

std::filesystem::path CreateTempleInstallation(const std::filesystem::path& folder) {
  NewDatabaseFile(folder);  // refused when it exists, before anything is made
  MakeFolder(folder);
  MakeFolder(folder / kCsvFolder);
  {
    // This staging folder holds only the placeholder files and is removed at the end of the block,
    // before the database gets a staging folder of its own.
    const StagingFolder staging(folder);
    TPicture placeholder;
    placeholder.SetBlank(kPlaceholderWidth, kPlaceholderHeight, kPlaceholderColor);
    // A file of its own in each folder, so that replacing one changes no other.
    for (const std::string_view name : {kPersonPictureFolder, kGoodsPictureFolder}) {
      const std::filesystem::path built = staging.Path() / name;
      placeholder.SaveToFile(built.string());
      MakeFolder(folder / name);
      LinkUnlessPresent(built, folder / name / kPlaceholderPicture);
      SyncToDisk(folder / name);
    }
  }
  // Syncs the names of the new subfolders in the installation folder.
  SyncToDisk(folder);
  std::vector<TableRow> rows = StartingRows();
  // The prefix rows follow the starting rows, in the order of kCommonNamePrefixes.
  for (TableRow& prefix : NamePrefixRows()) rows.push_back(std::move(prefix));
  return CreateDatabaseWith(folder, rows);
}
