// What the shell is asked to open. Handlers are registered for the test (in the machine's classes: this
// Wine reads no per-user ones) so that a recorder starts in place of a browser or any other program; an
// address the program refuses must start nothing at all.
#include <gtest/gtest.h>
#include <windows.h>
// After <windows.h>, which it needs.
#include <tlhelp32.h>

#include <fstream>
#include <string>
#include <vector>

#include "foundation/environment_win.h"
#include "foundation/win_handle.h"
#include "win/host_path.h"

namespace kestrova {
namespace {

using test::WindowsPath;

// Sets a registry value for the life of the object and puts back what was there.
class RegisteredValue {
 public:
  RegisteredValue(const std::string& key, const char* name, const std::string& value)
      : name_(name ? name : "") {
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
    char saved[2048] = {};
    DWORD size = sizeof saved;
    had_ = RegQueryValueExA(key_, name, nullptr, nullptr, reinterpret_cast<BYTE*>(saved), &size) ==
           ERROR_SUCCESS;
    saved_ = saved;
    Set(value);
  }
  ~RegisteredValue() {
    if (had_)
      Set(saved_);
    else
      RegDeleteValueA(key_, name_.empty() ? nullptr : name_.c_str());
    RegCloseKey(key_);
  }
  RegisteredValue(const RegisteredValue&) = delete;
  RegisteredValue& operator=(const RegisteredValue&) = delete;

 private:
  void Set(const std::string& value) {
    RegSetValueExA(key_, name_.empty() ? nullptr : name_.c_str(), 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(value.c_str()), static_cast<DWORD>(value.size() + 1));
  }
  HKEY key_ = nullptr;
  std::string name_;
  bool had_ = false;
  std::string saved_;
};

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool RecorderRunning() {
  const UniqueFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot.get(), &entry); more; more = Process32Next(snapshot.get(), &entry))
    if (lstrcmpiA(entry.szExeFile, "open_record.exe") == 0) return true;
  return false;
}

TEST(OpenWithShell, OnlyWebPagesAreOpened) {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  const std::string record = std::string(temp) + "kestrova_open_record.txt";
  DeleteFileA(record.c_str());
  const std::string command = "\"" + WindowsPath(KESTROVA_OPEN_RECORD) + "\" \"" + record + "\" \"%1\"";
  // A document of a type whose handler is the recorder, to be reached through a file: address.
  const std::string document = std::string(temp) + "kestrova_open.kestrovatestdoc";
  std::ofstream(document) << "x";
  std::string documentUrl = "file:///" + document;
  for (char& c : documentUrl)
    if (c == '\\') c = '/';

  const RegisteredValue http("Software\\Classes\\http\\shell\\open\\command", nullptr, command);
  const RegisteredValue scheme("Software\\Classes\\kestrovatest", "URL Protocol", "");
  const RegisteredValue schemeCommand("Software\\Classes\\kestrovatest\\shell\\open\\command", nullptr,
                                      command);
  const RegisteredValue type("Software\\Classes\\.kestrovatestdoc", nullptr, "KestrovaTestDoc");
  const RegisteredValue typeCommand("Software\\Classes\\KestrovaTestDoc\\shell\\open\\command", nullptr,
                                    command);

  for (const std::string& refused : {std::string("kestrovatest:payload"), documentUrl, document,
                                     std::string("http://127.0.0.1:9/a\" \"b")}) {
    OpenWithShell(refused);
  }
  // Whatever was started has started by now; once it has ended, it would have left its record.
  const DWORD start = GetTickCount();
  while (RecorderRunning() && GetTickCount() - start < 20000) Sleep(20);
  EXPECT_EQ(Read(record), "") << "the shell opened a refused address";

  // The same handlers do answer a web address.
  const std::string page = "http://127.0.0.1:9/review/7?user=a#5";
  OpenWithShell(page);
  std::string opened;
  const DWORD begin = GetTickCount();
  while ((opened = Read(record)).empty() && GetTickCount() - begin < 20000) Sleep(20);
  ASSERT_EQ(opened.substr(0, opened.find('\n')), page);
  // The handler was started by the desktop's shell (Wine's desktop offers opening on its behalf, as
  // Explorer does), not by this program: it runs with the desktop user's rights, not the program's.
  EXPECT_EQ(opened.substr(opened.find('\n') + 1), "explorer.exe");
  DeleteFileA(record.c_str());
  DeleteFileA(document.c_str());
}

}  // namespace
}  // namespace kestrova
