#pragma once
// The tail of def/common.go: the registry's closing and the functions through
// which a server reloads its tables and fetches changed workbooks.
#include <string_view>

namespace defgen::common {

// Ends the map literal and then the init function, both opened by kRegistryOpen, so it must follow
// the last registry entry.
inline constexpr std::string_view kRegistryClose =
    "\t}\r\n"
    "}\r\n";

// The empty argument makes each loader use its default location. A failing table does not stop the
// others; an empty result means that no loader reported a problem. Go's map order varies, so
// tables must not depend on being loaded in sequence.
inline constexpr std::string_view kLoadAll =
    "\n"
    "func LoadAll() []string {\n"
    "\tmsgs := []string{}\n"
    "\tfor _, fns := range func_map {\n"
    "\t\tif msg := fns[0](\"\"); msg != \"\" {\n"
    "\t\t\tmsgs = append(msgs, msg)\n"
    "\t\t}\n"
    "\t}\n"
    "\treturn msgs\n"
    "}\n";

// Only the last path element selects the entry, but the loader gets the whole path, so a workbook
// may be loaded from another directory under its registered name.
inline constexpr std::string_view kLoadFile =
    "\n"
    "func LoadFile(file string) string {\n"
    "\tif fns, ok := func_map[filepath.Base(file)]; ok {\n"
    "\t\treturn fns[0](file)\n"
    "\t}\n"
    "\treturn \"这是一个新的配置文件，无法热加载！\"\n"
    "}\n";

// A failure ends at most the entry in hand; every entry not installed gets a
// line that names it and says why (updateWorkbook). The whole call has one
// deadline, so that a slow update server holds the caller (and the lock it
// may call under) for loadDiffTime at most.
inline constexpr std::string_view kLoadDiff =
    "\n"
    "func LoadDiff() {\n"
    "\tdir, err := getCurrentPath()\n"
    "\tif err != nil {\n"
    "\t\treturn\n"
    "\t}\n"
    "\tvar config *HttpConfig\n"
    "\tif ok, notice := readUpdateFile(filepath.Join(dir, \"res\", \"http.json\"), &config); !ok || config == nil {\n"
    "\t\tfmt.Print(notice)\n"
    "\t\treturn\n"
    "\t}\n"
    "\tvar list []*Update\n"
    "\tok, notice := readUpdateFile(filepath.Join(dir, \"res\", \"updatelist.json\"), &list)\n"
    "\tfmt.Print(notice)\n"
    "\tres := filepath.Join(dir, \"res\") + \"/\"\n"
    "\tremoveStaleDownloads(res)\n"
    "\tif !ok {\n"
    "\t\treturn\n"
    "\t}\n"
    "\tdeadline := time.Now().Add(loadDiffTime)\n"
    "\tfor _, u := range list {\n"
    "\t\tif u == nil {\n"
    "\t\t\tcontinue\n"
    "\t\t}\n"
    "\t\tleft := time.Until(deadline)\n"
    "\t\tif left <= 0 {\n"
    "\t\t\tfmt.Print(noticeLine(\"超时未更新 \", u.Name))\n"
    "\t\t\tcontinue\n"
    "\t\t}\n"
    "\t\tif left > downloadTime {\n"
    "\t\t\tleft = downloadTime\n"
    "\t\t}\n"
    "\t\t// The download, request and body together, within what is left.\n"
    "\t\tfmt.Print(updateWorkbook(&http.Client{Timeout: left}, config.Http, res, u))\n"
    "\t}\n"
    "}\n";

// The result keeps its trailing separator: /srv/bin/game gives /srv/bin/. The backslash is tried
// only when the path has no slash, as with Windows paths.
inline constexpr std::string_view kGetCurrentPath =
    "\n"
    "func getCurrentPath() (string, error) {\n"
    "\tfile, err := exec.LookPath(os.Args[0])\n"
    "\tif err != nil {\n"
    "\t\treturn \"\", err\n"
    "\t}\n"
    "\tpath, err := filepath.Abs(file)\n"
    "\tif err != nil {\n"
    "\t\treturn \"\", err\n"
    "\t}\n"
    "\ti := strings.LastIndex(path, \"/\")\n"
    "\tif i < 0 {\n"
    "\t\ti = strings.LastIndex(path, \"\\\\\")\n"
    "\t}\n"
    "\tif i < 0 {\n"
    "\t\treturn \"\", errors.New(\"\")\n"
    "\t}\n"
    "\treturn path[:i+1], nil\n"
    "}\n";

// False with an error means that the state is unknown, for example when access is denied; only
// false with nil means absent.
inline constexpr std::string_view kPathExists =
    "\n"
    "func PathExists(path string) (bool, error) {\n"
    "\t_, err := os.Stat(path)\n"
    "\tif err == nil {\n"
    "\t\treturn true, nil\n"
    "\t}\n"
    "\tif os.IsNotExist(err) {\n"
    "\t\treturn false, nil\n"
    "\t}\n"
    "\treturn false, err\n"
    "}\n";

inline constexpr std::string_view kDelFile =
    "\n"
    "func DelFile(file string) error {\n"
    "\terr := os.Remove(file)\n"
    "\tif err != nil {\n"
    "\t\tfmt.Printf(\"file remove Error:%s\", err)\n"
    "\t\treturn err\n"
    "\t}\n"
    "\tfmt.Print(\"file remove OK!\")\n"
    "\treturn nil\n"
    "}\n";

// Nil stands for an unreadable file, malformed JSON and a JSON null alike; LoadDiff then stops
// before it touches any download.
inline constexpr std::string_view kLoadHttpConfig =
    "\n"
    "func LoadHttpConfig(dir string) *HttpConfig {\n"
    "\tdata, err := ioutil.ReadFile(filepath.Join(dir, \"res\", \"http.json\"))\n"
    "\tif err != nil {\n"
    "\t\treturn nil\n"
    "\t}\n"
    "\tvar config *HttpConfig\n"
    "\tif err := json.Unmarshal(data, &config); err != nil {\n"
    "\t\treturn nil\n"
    "\t}\n"
    "\treturn config\n"
    "}\n";

// A null element in the JSON array becomes a nil pointer, which is why LoadDiff tests each entry
// before using it.
inline constexpr std::string_view kGetFiles =
    "\n"
    "func GetFiles(dir string) ([]*Update, error) {\n"
    "\tdata, err := ioutil.ReadFile(filepath.Join(dir, \"res\", \"updatelist.json\"))\n"
    "\tif err != nil {\n"
    "\t\treturn nil, err\n"
    "\t}\n"
    "\tvar list []*Update\n"
    "\tjson.Unmarshal(data, &list)\n"
    "\treturn list, nil\n"
    "}\n";

// A name without a registry entry is ignored.
inline constexpr std::string_view kSetMd5 =
    "\n"
    "func SetMd5(file string, md5 string) {\n"
    "\tif fns, ok := func_map[filepath.Base(file)]; ok {\n"
    "\t\tfns[1](md5)\n"
    "\t}\n"
    "}\n";

// The empty argument only satisfies the function type that all three registry slots share.
inline constexpr std::string_view kGetMd5 =
    "\n"
    "func GetMd5(file string) string {\n"
    "\tif fns, ok := func_map[filepath.Base(file)]; ok {\n"
    "\t\treturn fns[2](\"\")\n"
    "\t}\n"
    "\treturn \"\"\n"
    "}\n";

}  // namespace defgen::common
