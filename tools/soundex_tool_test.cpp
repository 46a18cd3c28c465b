// The soundex binary as a user runs it: its options, its errors and its streams, and its
// agreement with the library on a generated list.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "quilmark/codes.h"
#include "quilmark/phonetic.h"
#include "quilmark/soundex.hpp"
#include "tests/test_support.h"
#include "tools/name_stream.h"

using namespace quilmark;

namespace {

namespace fs = std::filesystem;

// What one run leaves behind. RunWithDescriptors fills everything but out, because it knows a
// descriptor and not the file behind it. RunTool and RunToolThroughPipe add out from their own
// stdout.txt, and tests that call RunWithDescriptors themselves read their output file or do
// without.
struct Result {
  int exit_code = -1;
  std::string out;
  std::string err;
  // Peak resident memory of the child as wait4 reports it, which on Linux is in KiB.
  // MemoryStaysFlatWhateverTheInput compares these figures.
  long max_rss_kib = 0;
};

// A fresh working directory for each run, so that no stray ALPHABET.DAT is picked up.
using tests::ScratchDir;

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before a tool started next can open it. Binary mode keeps CR LF and odd bytes as given.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Gives the whole file as bytes. An empty file and one that cannot be opened both come back as "",
// since inserting an empty stream buffer adds nothing to the string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Negative, so it cannot be mistaken for a real status: WEXITSTATUS gives 0 to 255 and a death by
// signal is reported as 128 plus the signal number. It also differs from the -1 that a Result
// starts with.
constexpr int TimedOut = -2;

// Runs the tool in DIR with the given descriptors as standard input and output;
// standard error goes to a file. A run that outlives DEADLINE is killed: exit code
// TimedOut.
// With ADDRESS_SPACE, the tool's address space is limited to that many bytes.
Result RunWithDescriptors(const fs::path& dir, const std::vector<std::string>& args, int in_fd,
                          int out_fd,
                          std::chrono::milliseconds deadline = std::chrono::seconds(120),
                          rlim_t address_space = 0) {
  // The file lies in DIR under a fixed name and is truncated by each run. Tests that run the tool
  // several times in one directory still get the right text, because it is copied into the Result
  // before this function returns.
  const fs::path err_path = dir / "stderr.txt";
  const pid_t pid = ::fork();
  if (pid == 0) {
    // From here to execv the child leaves by _exit, so that it neither flushes stdio buffers
    // copied from the test process nor runs its exit handlers. A failed setup shows up as exit
    // code 127, or 126 for the limit, which no test expects.
    const int err_fd = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The change of directory comes before execv, so relative names such as ALPHABET.DAT or
    // umlaut.dat are looked up in DIR. It also means that a relative SOUNDEX_TOOL would be looked
    // up there.
    if (err_fd < 0 || ::chdir(dir.c_str()) != 0 || ::dup2(in_fd, 0) < 0 || ::dup2(out_fd, 1) < 0 ||
        ::dup2(err_fd, 2) < 0)
      ::_exit(127);
    // Soft and hard limit are the same, so the tool cannot raise its own. The limit survives
    // execv; 0 stands for no limit at all, and setrlimit is then not called.
    const struct rlimit limit { address_space, address_space };
    if (address_space != 0 && ::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(126);
    // The tool's path serves as argv[0], then come the arguments and the null pointer that execv
    // needs at the end. The pointers lead into ARGS, of which the child has its own copy, and it
    // lives until execv replaces the process.
    std::vector<char*> argv{const_cast<char*>(SOUNDEX_TOOL)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(SOUNDEX_TOOL, argv.data());
    ::_exit(127);
  }
  Result r;
  int status = 0;
  struct rusage usage {};
  // A steady clock, so that a change of the system time during a run neither cuts the deadline
  // short nor stretches it.
  const auto give_up = std::chrono::steady_clock::now() + deadline;
  bool killed = false;
  // Polls every 2 ms instead of blocking, as a blocking wait could not notice the deadline. After
  // the kill the loop goes on until wait4 has collected the child, so no zombie is left and the
  // usage figures are filled in.
  for (;;) {
    // With WNOHANG the result is 0 while the child runs. wait4 is used rather than waitpid because
    // it returns the resource usage of this very child, not a maximum over all children so far.
    const pid_t done = ::wait4(pid, &status, WNOHANG, &usage);
    if (done == pid || (done < 0 && errno != EINTR)) break;
    if (!killed && std::chrono::steady_clock::now() > give_up) {
      ::kill(pid, SIGKILL);
      // Keeps the signal from being sent again on every later turn, and tells the lines below that
      // the status comes from this kill.
      killed = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // The kill is tested first: otherwise an overrun would read as 128 + 9 = 137, the same as a
  // SIGKILL from elsewhere. A crash stays visible as a number too, for example 139 for signal 11,
  // a segmentation fault.
  r.exit_code = killed              ? TimedOut
                : WIFEXITED(status) ? WEXITSTATUS(status)
                                    : 128 + WTERMSIG(status);
  r.max_rss_kib = usage.ru_maxrss;
  r.err = ReadFile(err_path);
  return r;
}

// One call of the tool as data, so that the tables below can hold it in a row. The arguments
// exclude the program's name, and the keys of files are names relative to the working directory.
struct Invocation {
  std::vector<std::string> args;
  std::string input;                         // standard input, read from a file
  std::map<std::string, std::string> files;  // written into the working directory

  // Not explicit and with defaults, so that a row can be written as nested braces: {{"Smith"}} is
  // one argument with empty input, {{}, "Lee\n"} is no argument with that input.
  Invocation(std::vector<std::string> a, std::string in = "",
             std::map<std::string, std::string> f = {})
      : args(std::move(a)), input(std::move(in)), files(std::move(f)) {}
};

// Runs the tool once in a directory of its own, with regular files as standard input and output.
// The case's files share that directory with stdin.txt, stdout.txt and stderr.txt, so a case must
// not use those names for files of its own.
Result RunTool(const Invocation& call) {
  ScratchDir dir;
  for (const auto& [name, bytes] : call.files) WriteFile(dir.path / name, bytes);
  // Written even when a case has no input: the tool then finds an empty file and reaches the end
  // at once, rather than waiting on the terminal the tests were started from.
  WriteFile(dir.path / "stdin.txt", call.input);
  const int in_fd = ::open((dir.path / "stdin.txt").c_str(), O_RDONLY);
  const int out_fd = ::open((dir.path / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  Result r = RunWithDescriptors(dir.path, call.args, in_fd, out_fd);
  ::close(in_fd);
  ::close(out_fd);
  // Output is read back from a file and not from a pipe, so a run may print megabytes without
  // anyone having to drain it while it lasts.
  r.out = ReadFile(dir.path / "stdout.txt");
  return r;
}

// The same with standard input a pipe, written by another process as the tool reads it.
Result RunToolThroughPipe(const std::vector<std::string>& args, const std::string& input) {
  // Output goes to a file as in RunTool; what differs is the input, which cannot be read by
  // position or measured beforehand when it comes from a pipe.
  ScratchDir dir;
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
  // A process of its own does the writing, because a pipe holds a limited amount: writing a large
  // input here, before the tool runs, would block for good. The child closes its copy of the read
  // end, so that a tool that stops early breaks the pipe for it.
  const pid_t writer = ::fork();
  if (writer == 0) {
    ::close(fds[0]);
    // A write may take fewer bytes than offered, so the loop moves on by what was really put. The
    // empty input passes straight to the exit, and the tool sees the end of its input.
    for (size_t at = 0; at < input.size();) {
      const ssize_t put =
          ::write(fds[1], input.data() + at, std::min<size_t>(input.size() - at, 100000));
      if (put <= 0) ::_exit(1);
      at += size_t(put);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  // The write end is closed in this process before the tool is forked. If it were still open, the
  // tool would inherit a copy and wait for an end of input that could not come.
  const int out_fd = ::open((dir.path / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The read end is closed after the run and before the writer is waited for. When the tool stops
  // at an error, the writer may still be blocked on a full pipe, and losing the last reader is
  // what ends it.
  Result r = RunWithDescriptors(dir.path, args, fds[0], out_fd);
  ::close(fds[0]);
  ::close(out_fd);
  ::waitpid(writer, nullptr, 0);
  r.out = ReadFile(dir.path / "stdout.txt");
  return r;
}

using tests::Repeat;

// --- What the tool prints --------------------------------------------------------------

struct OutputCase {
  // The label shown with a failure; a few rows that continue the one before leave it empty.
  const char* what;
  Invocation call;
  // The whole of standard output, compared byte for byte. A row of this type also stands for exit
  // code 0 and an empty standard error, which ExpectEachOutput checks for all of them.
  std::string out;
};

// Takes the array by reference so that its length is deduced and the rows need no count. The
// checks are EXPECT and not ASSERT, so one wrong row does not hide the results of the rows after
// it.
template <size_t N>
void ExpectEachOutput(const OutputCase (&cases)[N]) {
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Result r = RunTool(c.call);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

// The three lines are the table's name, the characters to replace and their replacements. With it
// Müller is coded as MXller: X gives 2, the two l one 4 and r 6, hence M246 in the rows below.
// Without it ü counts as u and the code is M460.
const std::string UmlautTable = "Test\r\n\x81\r\nX\r\n";  // code page 437: ü becomes X

// Ashcraft tells the two Soundex kinds apart. By default the s and the c around the h are coded
// separately, giving 2, 2, 6 and A226. With --russell the h does not part them, so they give one
// 2, then r and f give 6 and 1: A261.
TEST(SoundexTool, PrintsCodeTabAndNameAsGiven) {
  // Lengths chosen around the limit of 22 characters. A and 21 a push the b to place 23, where it
  // no longer counts (A000); with 20 it is the 22nd and gives A100. É and 20 é put b at the 22nd
  // character but the 43rd byte, which shows that characters are counted and not bytes.
  const std::string a21 = Repeat("a", 21), e20 = Repeat("\xC3\xA9", 20);  // é in UTF-8
  const OutputCase cases[] = {
      {"names as arguments",
       {{"Smith", "Ashcraft", "Müller"}},
       "S530\tSmith\nA226\tAshcraft\nM460\tMüller\n"},
      {"Russell-Soundex", {{"--russell", "Ashcraft", "Smith"}}, "A261\tAshcraft\nS530\tSmith\n"},
      {"an option after the names", {{"Ashcraft", "--russell"}}, "A261\tAshcraft\n"},
      {"letters code page 437 lacks take their base letter",
       {{"Šotra", "Álvarez", "Łukasz", "Émile"}},
       "S360\tŠotra\nA416\tÁlvarez\nL220\tŁukasz\nE540\tÉmile\n"},
      {"Latin letters that do not decompose are transliterated",
       {{"Þór", "Ðorgeir", "Œhlenschläger", "Ŋgugi"}},
       "T600\tÞór\nD626\tÐorgeir\nO452\tŒhlenschläger\nN220\tŊgugi\n"},
      {"no folding: É is skipped", {{"--no-fold", "Émile"}}, "M400\tÉmile\n"},
      {"decomposed letters are composed first",
       {{"Mu\xCC\x88ller", "--alphabet", "umlaut.dat"}, "", {{"umlaut.dat", UmlautTable}}},
       "M246\tMu\xCC\x88ller\n"},
      {"compatibility letters are their Latin letters",
       {{"ﬁsher", "Ｓｍｉｔｈ", "Ǆemal"}},
       "F260\tﬁsher\nS530\tＳｍｉｔｈ\nD254\tǄemal\n"},
      {"a UTF-8 table with letters code page 437 lacks",
       {{"émile", "Öztürk"}, "", {{"ALPHABET.DAT", "Polski\nąćęłńóśźż\nĄĆĘŁŃÓŚŹŻ\n"}}},
       "E540\témile\nO236\tÖztürk\n"},
      {"a UTF-8 table with a dash in its name",
       {{"Müller"}, "", {{"ALPHABET.DAT", "Deutsch – Umlaute\näöü\nXYZ\n"}}},
       "M246\tMüller\n"},
      {"names without a letter", {{"123", ""}}, "\t123\n\t\n"},
      {"joiners and direction marks are valid",
       {{}, "Ab\u200Cdi\u200Dn\n\u200FLee\u200E\n"},
       "A135\tAb\u200Cdi\u200Dn\nL000\t\u200FLee\u200E\n"},
      {"standard input: CR LF, empty lines, no LF at the end",
       {{}, "Smith\r\nLee\n\n123\n  Van Dyke\nO'Brien"},
       "S530\tSmith\nL000\tLee\n\t\n\t123\nV532\t  Van Dyke\nO165\tO'Brien\n"},
      {"- reads standard input in its place",
       {{"Smith", "-", "Lee"}, "Jones\nBob\n"},
       "S530\tSmith\nJ520\tJones\nB100\tBob\nL000\tLee\n"},
      {"-- ends the options", {{"--", "--russell", "-"}, "Lee\n"}, "R240\t--russell\nL000\tLee\n"},
      {"codes only", {{"--codes-only"}, "Smith\n\nLee\n"}, "S530\n\nL000\n"},
      {"code page 437 in and out",
       {{"--encoding=CP437"}, "M\x81ller\n\x90mile\n"},
       "M460\tM\x81ller\nE540\t\x90mile\n"},
      {"only the first 22 characters count; the line is echoed whole",
       {{}, "A" + a21 + "b\nA" + Repeat("a", 20) + "b\n\xC3\x89" + e20 + "b\n"},
       "A000\tA" + a21 + "b\nA100\tA" + Repeat("a", 20) + "b\nE100\t\xC3\x89" + e20 + "b\n"},
      {"counted from the first letter: blanks and hyphens before it use none of them",
       {{}, Repeat(" ", 25) + "Smith\n" + Repeat("-", 23) + "Smith\n"},
       "S530\t" + Repeat(" ", 25) + "Smith\nS530\t" + Repeat("-", 23) + "Smith\n"},
      {"",
       {{"--encoding", "cp437"}, Repeat(" ", 40) + "Smith\n"},
       "S530\t" + Repeat(" ", 40) + "Smith\n"},
      {"ALPHABET.DAT in the working directory is loaded",
       {{"Müller"}, "", {{"ALPHABET.DAT", UmlautTable}}},
       "M246\tMüller\n"},
      {"--no-alphabet loads none",
       {{"--no-alphabet", "Müller"}, "", {{"ALPHABET.DAT", UmlautTable}}},
       "M460\tMüller\n"},
      {"--alphabet FILE",
       {{"--alphabet", "umlaut.dat", "Müller"}, "", {{"umlaut.dat", UmlautTable}}},
       "M246\tMüller\n"},
  };
  ExpectEachOutput(cases);
}

// Several rows put options after or between names to show that they hold for the whole command
// line. Émile before --no-fold still gives 65, as É is skipped; folded to E it would start with 0.
// Müller before --alphabet gives 64857, where X stands for ü and adds 48.
TEST(SoundexTool, OtherAlgorithmsAndMatchingBySound) {
  // Standard input for the matching rows. It is read when a row has no name arguments or has "-"
  // among them, which is why some rows list names and still get Smith or Johnson from here.
  const std::string names = "Schwarz\nSmith\nSzwarc\nJohnson\nIonson\n";
  const OutputCase cases[] = {
      {"Daitch-Mokotoff: every code",
       {{"--algorithm", "daitch-mokotoff", "Johnson", "Van Dyke"}},
       "164600|464600\tJohnson\n763500\tVan Dyke\n"},
      {"Cologne, no length limit",
       {{"--algorithm=cologne", "Müller-Lüdenscheidt", "Breschnew"}},
       "65752682\tMüller-Lüdenscheidt\n17863\tBreschnew\n"},
      {"the names in any case; the last choice counts",
       {{"--algorithm", "COLOGNE", "--russell", "Ashcraft"}},
       "A261\tAshcraft\n"},
      {"codes only",
       {{"--algorithm", "daitch-mokotoff", "--codes-only"}, "Peters\n123\n"},
       "734000|739400\n\n"},
      {"folding and the table as for Soundex",
       {{"--algorithm", "cologne", "Émile", "--no-fold", "Émile", "Müller", "--alphabet",
         "umlaut.dat"},
        "",
        {{"umlaut.dat", UmlautTable}}},
       "65\tÉmile\n65\tÉmile\n64857\tMüller\n"},
      {"two digits a letter, and the full conversion's letters",
       {{"--algorithm", "cologne", "--encoding", "utf-8"},
        Repeat("X", 40) + "\n" + Repeat("ﬃ", 3) + "x\n"},
       Repeat("48", 40) + "\t" + Repeat("X", 40) + "\n33348\t" + Repeat("ﬃ", 3) + "x\n"},
      {"--match prints the lines that sound alike",
       {{"--algorithm", "daitch-mokotoff", "--match", "Schwartz"}, names},
       "Schwarz\nSzwarc\n"},
      {"any of a name's codes",
       {{"--algorithm", "daitch-mokotoff", "--match", "Jonson"}, names},
       "Johnson\nIonson\n"},
      {"names as arguments too",
       {{"--match", "Smyth", "Smith", "-", "Schmidt"}, names},
       "Smith\nSmith\nSchmidt\n"},
      {"Cologne",
       {{"--algorithm", "cologne", "--match", "Maier", "Meyer", "Mayr", "Müller"}},
       "Meyer\nMayr\n"},
      {"Refined Soundex, no length limit",
       {{"--algorithm", "refined-soundex", "Braz", "Testing", "123"}},
       "B1905\tBraz\nT6036084\tTesting\n\t123\n"},
      {"Refined Soundex: Smyth sounds as Smith, Schmidt no more",
       {{"--algorithm", "refined-soundex", "--match", "Smyth", "Schmidt", "-"}, names},
       "Smith\n"},
      {"NYSIIS",
       {{"--algorithm", "nysiis", "Macintosh", "Knight", "-"}, "Frazier\n"},
       "MCANT\tMacintosh\nNAGT\tKnight\nFRASAR\tFrazier\n"},
      {"NYSIIS matching", {{"--algorithm", "nysiis", "--match", "Jonsen"}, names}, "Johnson\n"},
      {"Caverphone 2",
       {{"--algorithm", "caverphone", "Thompson", "123", "Stevenson"}},
       "TMPSN11111\tThompson\n\t123\nSTFNSN1111\tStevenson\n"},
      {"Caverphone 2 matching",
       {{"--algorithm", "caverphone", "--match", "Jonson", "-"}, names},
       "Johnson\n"},
      {"Match Rating Approach codexes",
       {{"--algorithm", "match-rating", "Byrne", "Franciszek"}},
       "BYRN\tByrne\nFRNSZK\tFranciszek\n"},
      {"Match Rating Approach: alike by its rule, not by equal codexes",
       {{"--algorithm", "match-rating", "--match", "Boern", "Byrne", "Brown", "Smith", "-"},
        "Bjorn\nBurns\nBernstein\n"},
       "Byrne\nBrown\nBjorn\nBurns\n"},
      {"Metaphone",
       {{"--algorithm", "metaphone", "Thompson", "Knight", "Why"}},
       "0MPS\tThompson\nNT\tKnight\n\tWhy\n"},
      {"Metaphone matching",
       {{"--algorithm", "metaphone", "--match", "Schwartz", "-"}, names},
       "Schwarz\n"},
      {"Double Metaphone: primary|alternate",
       {{"--algorithm", "double-metaphone", "Smith", "Thomas", "-"}, "Schmidt\n"},
       "SM0|XMT\tSmith\nTMS|TMS\tThomas\nXMT|SMT\tSchmidt\n"},
      {"Double Metaphone matching on either code",
       {{"--algorithm", "double-metaphone", "--match", "Schmidt", "Smith", "Schmitt", "Smyth",
         "Schwarz"}},
       "Smith\nSchmitt\nSmyth\n"},
      {"names users know", {{"--algorithm", "Caverphone2", "Thompson"}}, "TMPSN11111\tThompson\n"},
      {"the names users know for Russell-Soundex",
       {{"--algorithm", "american-soundex", "Ashcraft"}},
       "A261\tAshcraft\n"},
      {"--max-length: longer codes, and NYSIIS without its six letters",
       {{"--algorithm", "metaphone", "--max-length", "6", "Christensen", "Alexander"}},
       "KRSTNS\tChristensen\nALKSNT\tAlexander\n"},
      {"Double Metaphone: each code; 0 its own length",
       {{"--algorithm", "double-metaphone", "--max-length=8", "Schwarzenegger", "--max-length", "0",
         "-"},
        "Schwarzenegger\n"},
       "XRSN|XFRT\tSchwarzenegger\nXRSN|XFRT\tSchwarzenegger\n"},
      {"NYSIIS without a limit: the whole key, which --match compares too",
       {{"--algorithm", "nysiis", "--max-length", "100", "Christenberry", "Christensen"}},
       "CRASTANBARY\tChristenberry\nCRASTANSAN\tChristensen\n"},
      {"NYSIIS without a limit, matching",
       {{"--algorithm", "nysiis", "--max-length", "100", "--match", "Kristensen", "Christensen",
         "Christenberry"}},
       "Christensen\n"},
      {"Beider-Morse: every token, from the names' own letters",
       {{"--algorithm", "beider-morse", "Schwarz", "Müller"}},
       "svYrts|svarts|svorts\tSchwarz\nmlYr|mlir|mulir\tMüller\n"},
      {"Beider-Morse: a name type, a rule type and languages named",
       {{"--algorithm", "beider-morse", "--name-type", "ashkenazi", "--rule-type", "exact",
         "--languages", "german", "--codes-only", "-"},
        "Schwarz\r\n"},
       "Svarts\n"},
      {"Beider-Morse: words apart",
       {{"--algorithm", "beider-morse", "--rule-type", "exact", "--words-apart", "Mark Katz"}},
       "mark|katS|kats\tMark Katz\n"},
      {"Beider-Morse matching on any token",
       {{"--algorithm", "beider-morse", "--match", "Schwarz", "-"}, "Szwarc\nSmith\nSchwartz\n"},
       "Szwarc\nSchwartz\n"},
      {"lines as given, whatever --codes-only says",
       {{"--match", "Lee", "--codes-only"}, "Lee\r\nLeigh\nLoo\n"},
       "Lee\nLoo\n"},
  };
  ExpectEachOutput(cases);
}

// Weiß and Wei stand side by side to show that ß is read as SS and not dropped: the first gives
// W200, the second W000. In the same way Cologne gives 217384 for Dąbrowski and Dabrowski, as ą is
// folded there, while Daitch-Mokotoff codes ą by a row of its own.
TEST(SoundexTool, DaitchMokotoffReadsTheChartsOwnLetters) {
  const OutputCase cases[] = {
      {"Ą, Ę and Ţ have rows of their own; ß and Æ are read as every peer reads them",
       {{"--algorithm", "daitch-mokotoff", "Dąbrowski", "Dębski", "Ţuţea", "Weiß", "Ærø"}},
       "367974|379745\tDąbrowski\n367450|374500\tDębski\n"
       "330000|340000|430000|440000\tŢuţea\n740000\tWeiß\n090000\tÆrø\n"},
      {"composed from a letter and its mark, on lines, long and short",
       {{"--algorithm", "daitch-mokotoff", "--codes-only"},
        "Da\xCC\xA8"
        "browski\n" +
            Repeat("x", 200) + "Ț\n"},
       "367974|379745\n543000|540000\n"},
      {"--match finds Dombrowski by Dąbrowski, and Weiß by Weiss",
       {{"--algorithm", "daitch-mokotoff", "--match", "Dąbrowski"}, "Dombrowski\nDebski\n"},
       "Dombrowski\n"},
      {"",
       {{"--algorithm", "daitch-mokotoff", "--match", "Weiss"}, "Weiß\nWeis\nWeber\n"},
       "Weiß\nWeis\n"},
      {"other codes fold them as ever, and read ß as SS",
       {{"--algorithm", "cologne", "Dąbrowski", "Dabrowski"}},
       "217384\tDąbrowski\n217384\tDabrowski\n"},
      {"",
       {{"Ţuţea", "Tutea", "Weiß", "Wei"}},
       "T300\tŢuţea\nT300\tTutea\nW200\tWeiß\nW000\tWei\n"},
  };
  ExpectEachOutput(cases);
}

// --- Errors ----------------------------------------------------------------------------

struct ErrorCase {
  // The label shown with a failure.
  const char* what;
  Invocation call;
  // In these rows 2 stands for a wrong command line and 1 for input or an alphabet file that
  // cannot be used. Once --match is given, faults in the input count as 2 as well.
  int exit_code;
  std::string out;      // what came out before the error
  std::string message;  // part of the one line on standard error
};

// Byte positions in the messages count from 1 within the line or argument, in bytes and not
// characters. "Smith" followed by a line separator is faulted at byte 6, and the line of ReadSize
// é, two bytes each, at 2 * ReadSize + 1. A row's text is given with its length where it holds a
// NUL, as a plain literal would end there.
TEST(SoundexTool, ReportsErrorsInOneLineWithItsExitCode) {
  const std::string latin1 = "Smith\nM\xFCller\nLee\n";  // ü in Latin-1
  const ErrorCase cases[] = {
      {"unknown option", {{"--bogus", "Smith"}}, 2, "", "unknown option '--bogus'"},
      {"short options are unknown", {{"-x"}}, 2, "", "unknown option '-x'"},
      {"bad encoding", {{"--encoding", "latin1"}}, 2, "", "invalid value 'latin1' for --encoding"},
      {"missing value", {{"--alphabet"}}, 2, "", "option '--alphabet' needs a value"},
      {"value for a switch", {{"--russell=yes"}}, 2, "", "option '--russell' takes no value"},
      {"unknown algorithm",
       {{"--algorithm", "phonex"}},
       2,
       "",
       "invalid value 'phonex' for --algorithm"},
      {"a name to match without a letter",
       {{"--match", "123", "Smith"}},
       2,
       "",
       "the name to match, '123', has no letter to code"},
      {"a name to match of invalid UTF-8",
       {{"--match", "\xFF", "Smith"}},
       2,
       "",
       "invalid UTF-8 in the name to match"},
      {"a name to match with a control character",
       {{"--match", "Sm\tith", "Smith"}},
       2,
       "",
       "a control character in the name to match"},
      {"invalid UTF-8 with another algorithm",
       {{"--algorithm", "cologne"}, latin1},
       1,
       "862\tSmith\n",
       "line 2: invalid UTF-8 at byte 2"},
      {"invalid UTF-8 while matching, an error as in grep",
       {{"--match", "Lee"}, latin1},
       2,
       "",
       "line 2: invalid UTF-8 at byte 2"},
      {"a Beider-Morse name type it does not have",
       {{"--algorithm", "beider-morse", "--name-type", "roman", "Smith"}},
       2,
       "",
       "invalid value 'roman' for --name-type (generic|ashkenazi|sephardic)"},
      {"a Beider-Morse rule type it does not have",
       {{"--algorithm", "beider-morse", "--rule-type", "loose", "Smith"}},
       2,
       "",
       "invalid value 'loose' for --rule-type (approx|exact)"},
      {"a language the name type does not have",
       {{"--algorithm", "beider-morse", "--name-type", "sephardic", "--languages", "spanish,german",
         "Smith"}},
       2,
       "",
       "unknown language 'german' for --languages (these names' are: any, french, hebrew, "
       "italian, portuguese, spanish)"},
      {"Beider-Morse on code page 437",
       {{"--algorithm", "beider-morse", "--encoding", "cp437", "Smith"}},
       2,
       "",
       "--algorithm beider-morse reads UTF-8 names only, not --encoding cp437"},
      {"invalid UTF-8 under Beider-Morse",
       {{"--algorithm", "beider-morse", "--codes-only"}, latin1},
       1,
       "zmit\n",
       "line 2: invalid UTF-8 at byte 2"},
      {"a Beider-Morse name to match of invalid UTF-8",
       {{"--algorithm", "beider-morse", "--match", "\xFF", "Smith"}},
       2,
       "",
       "invalid UTF-8 in the name to match"},
      {"missing alphabet file",
       {{"--alphabet", "missing.dat", "Smith"}},
       1,
       "",
       "cannot read alphabet file 'missing.dat': No such file or directory"},
      {"a directory as alphabet file",
       {{"--alphabet", ".", "Smith"}},
       1,
       "",
       "cannot read alphabet file '.': Is a directory"},
      {"an alphabet file without a table",
       {{"--alphabet", "short.dat", "Smith"}, "", {{"short.dat", "Name\r\nabc\r\n"}}},
       1,
       "",
       "'short.dat' holds no alphabet table"},
      {"an alphabet file whose every pair code page 437 lacks",
       {{"--alphabet", "pl.dat", "Smith"}, "", {{"pl.dat", "Polski\nąćęłńśźż\nĄĆĘŁŃŚŹŻ\n"}}},
       1,
       "",
       "'pl.dat' holds no alphabet table (a name line, then the characters to replace, "
       "then their replacements, ending within the first MiB; a pair that code page 437 lacks "
       "is left out)"},
      {"invalid UTF-8 names its line",
       {{}, latin1},
       1,
       "S530\tSmith\n",
       "line 2: invalid UTF-8 at byte 2"},
      {"invalid UTF-8 in an argument",
       {{"Smith", "\xFF"}},
       1,
       "S530\tSmith\n",
       "argument 2: invalid UTF-8 at byte 1"},
      {"--skip-invalid leaves the name out and says so",
       {{"--skip-invalid"}, latin1},
       0,
       "S530\tSmith\nL000\tLee\n",
       "left out 1 invalid name, the first at line 2"},
      {"a tab in a name names its line",
       {{}, "Smith\nSmi\tth\nLee\n"},
       1,
       "S530\tSmith\n",
       "line 2: control character at byte 4 (see --skip-invalid)"},
      {"a CR not before LF", {{}, "Lee\rx\n"}, 1, "", "line 1: control character at byte 4"},
      {"a control character in an argument",
       {{"Smith", "a\x1b[2Jb"}},
       1,
       "S530\tSmith\n",
       "argument 2: control character at byte 2"},
      {"a C1 control character in UTF-8",
       {{},
        "Le\xC2\x85"
        "e\n"},
       1,
       "",
       "line 1: control character at byte 3"},
      {"a right-to-left override in UTF-8",
       {{}, "Smith\nAb\u202Edc\n"},
       1,
       "S530\tSmith\n",
       "line 2: control character at byte 3"},
      {"a line separator in an argument",
       {{"Smith\u2028Lee"}},
       1,
       "",
       "argument 1: control character at byte 6"},
      {"a paragraph separator in the name to match",
       {{"--match", "Lee\u2029", "Lee"}},
       2,
       "",
       "a control character in the name to match"},
      {"invalid UTF-8 late in a long line under a code of every letter",
       {{"--algorithm", "daitch-mokotoff"},
        "Lee\n" + Repeat("é", name_stream::ReadSize) + "\xFF\n"},
       1,
       "800000\tLee\n",
       "line 2: invalid UTF-8 at byte " + std::to_string(2 * name_stream::ReadSize + 1)},
      {"a title-setting sequence to match is quoted, never sent",
       {{"--match", "\x1b]0;PWNED\a", "Lee"}},
       2,
       "",
       "a control character in the name to match ''$'\\033'']0;PWNED'$'\\a'"},
      {"an unknown option of invalid UTF-8",
       {{"--\xFF\x9B"}},
       2,
       "",
       "unknown option '--'$'\\377\\233'"},
      {"a value with a C1 control and an override",
       {{"--encoding", "\xC2\x9B\u202E"}},
       2,
       "",
       "invalid value ''$'\\302\\233\\342\\200\\256' for --encoding"},
      {"an alphabet file with a newline in its name",
       {{"--alphabet", "a\nb", "Lee"}},
       1,
       "",
       "cannot read alphabet file 'a'$'\\n''b': No such file"},
      {"a control character in code page 437",
       {{"--encoding=cp437"}, "M\x81\tller\n"},
       1,
       "",
       "line 1: control character at byte 3"},
      {"--skip-invalid counts control characters and invalid UTF-8",
       {{"--skip-invalid"}, std::string("Smith\nA\0b\n", 10) + latin1},
       0,
       "S530\tSmith\nS530\tSmith\nL000\tLee\n",
       "left out 2 invalid names, the first at line 2"},
      {"an alphabet file that is no regular file",
       {{"--alphabet", "/dev/null", "Smith"}},
       1,
       "",
       "cannot read alphabet file '/dev/null': not a regular file"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Result r = RunTool(c.call);
    EXPECT_EQ(r.exit_code, c.exit_code);
    // Output before the error is part of the contract: the names already coded are written, and
    // nothing of the line at fault.
    EXPECT_EQ(r.out, c.out);
    // A search and not a comparison, as the tool may add a hint after the text a row gives.
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_TRUE(r.err.starts_with("soundex: ")) << r.err;
    // The first newline has to be the last character, so the message is both ended and not broken
    // in two. A file name with a newline in it, such as a\nb above, must therefore come out
    // quoted.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    // Looks at everything before the final newline. The cast matters where char is signed: the
    // bytes of a UTF-8 letter would be negative there and count as below 0x20.
    EXPECT_TRUE(std::none_of(r.err.begin(), r.err.end() - 1,
                             [](char ch) { return uint8_t(ch) < 0x20 || ch == 0x7F; }))
        << "nothing that acts on a terminal: " << r.err;
  }
}

// With --match the exit status tells, as grep's does, whether a line was printed: 0 when
// one was, 1 when none was, 2 for any error, whatever was printed before it.
TEST(SoundexTool, MatchExitsAsGrepDoes) {
  // Its code is still L000, as e adds no digit, but the line takes more than two read buffers. So
  // it has to match by its start and be printed whole.
  const std::string long_lee = "Lee" + std::string(2 * name_stream::ReadSize, 'e');
  // 1.2 MB on each side of the one line that matches, and on its own for the case where none does.
  const std::string many = Repeat("Lee\n", 300000);  // for the threads
  struct Case {
    const char* what;
    Invocation call;
    int exit_code;
    std::string out;
    // Whether there is any message at all; the wording is left to
    // ReportsErrorsInOneLineWithItsExitCode. An invalid name left out with --skip-invalid
    // complains without being an error, so such a row ends with 0 or 1 by its matches.
    bool complains;  // a line on standard error
  } cases[] = {
      {"a line printed", {{"--match", "Smyth"}, "Lee\nSmith\n"}, 0, "Smith\n", false},
      {"none", {{"--match", "Smyth"}, "Lee\nLoo\n"}, 1, "", false},
      {"no input at all", {{"--match", "Smyth"}}, 1, "", false},
      {"a name argument", {{"--match", "Smyth", "Lee", "Smith"}}, 0, "Smith\n", false},
      {"none among them", {{"--algorithm", "cologne", "--match", "Smyth", "Lee"}}, 1, "", false},
      {"any of the codes",
       {{"--algorithm", "daitch-mokotoff", "--match", "Weiss", "Weiß"}},
       0,
       "Weiß\n",
       false},
      {"an invalid name after a match",
       {{"--match", "Lee"}, "Lee\nL\xFF\nLee\n"},
       2,
       "Lee\n",
       true},
      {"an invalid argument", {{"--match", "Lee", "Lee", "\xFF"}}, 2, "Lee\n", true},
      {"one left out, one printed",
       {{"--match", "Lee", "--skip-invalid"}, "L\xFF\nLee\n"},
       0,
       "Lee\n",
       true},
      {"one left out, none printed",
       {{"--match", "Lee", "--skip-invalid"}, "L\xFF\nX\n"},
       1,
       "",
       true},
      {"a wrong command line", {{"--match", "Lee", "--bogus"}, "Lee\n"}, 2, "", true},
      {"a name to match without a letter", {{"--match", "12"}, "Lee\n"}, 2, "", true},
      {"an unusable alphabet file",
       {{"--match", "Lee", "--alphabet", "none.dat"}, "Lee\n"},
       2,
       "",
       true},
      {"a long line printed",
       {{"--match", "Lee"}, "Smith\n" + long_lee + "\n"},
       0,
       long_lee + "\n",
       false},
      {"a long line not", {{"--match", "Smith"}, long_lee + "\n"}, 1, "", false},
      {"threads, one line printed",
       {{"--match", "Smith", "--jobs", "8"}, many + "Smith\n" + many},
       0,
       "Smith\n",
       false},
      {"threads, none", {{"--match", "Smith", "--jobs", "8"}, many}, 1, "", false},
      {"without --match as ever", {{"Lee", "\xFF"}}, 1, "L000\tLee\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result r = RunTool(c.call);
    EXPECT_EQ(r.exit_code, c.exit_code);
    // Compared inside EXPECT_TRUE so that a failure prints the first 100 bytes and not a line of
    // several buffers.
    EXPECT_TRUE(r.out == c.out) << r.out.substr(0, 100);
    EXPECT_EQ(!r.err.empty(), c.complains) << r.err;
  }

  // A failed read or write.
  ScratchDir dir;
  // Reading from a directory fails with an error rather than giving an end of input, which makes
  // it a simple stand for a broken standard input.
  const int directory = ::open(dir.path.c_str(), O_RDONLY | O_DIRECTORY);
  const int devnull = ::open("/dev/null", O_WRONLY);
  // Each write to this device fails as if the disk were full. The ASSERT below stops the test on a
  // system that does not have it, before the descriptor is used.
  const int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  EXPECT_EQ(RunWithDescriptors(dir.path, {"--match", "Lee"}, directory, devnull).exit_code, 2);
  // The name is an argument, so standard input is not read and may be the write-only descriptor.
  // Lee does match, yet the failed write decides: the status is 2 and not 0.
  EXPECT_EQ(RunWithDescriptors(dir.path, {"--match", "Lee", "Lee"}, devnull, full).exit_code, 2);
  for (int fd : {directory, devnull, full}) ::close(fd);
}

// Looks for telling pieces of the help instead of comparing all of it, so wording can change while
// each option, algorithm name and sample code has to stay.
TEST(SoundexTool, HelpAndVersionGoToStandardOutput) {
  const Result help = RunTool({{"--help"}});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: soundex ")) << help.out;
  for (const char* option : {"--russell",
                             "--no-fold",
                             "--alphabet FILE",
                             "--no-alphabet",
                             "--codes-only",
                             "--encoding utf-8|cp437",
                             "--skip-invalid",
                             "--algorithm NAME",
                             "--match NAME",
                             "--max-length N",
                             "miracode, simplified-soundex",
                             "russell, american, american-soundex",
                             "daitch-mokotoff ",
                             "cologne, koelner-phonetik",
                             "164600|464600",
                             "65752682",
                             "refined-soundex ",
                             "B1905",
                             "nysiis ",
                             "MCANT",
                             "caverphone, caverphone2 ",
                             "TMPSN11111",
                             "match-rating, mra, match-rating-approach",
                             "BYRN",
                             "metaphone ",
                             "0MPS",
                             "double-metaphone ",
                             "SM0|XMT",
                             "beider-morse, bmpm",
                             "--name-type",
                             "--languages"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  // The last of these runs across a line break, so it also fixes where the help wraps that
  // sentence.
  for (const char* rule : {"control character", "UTF-8", "code page 437", "regular file", "1 MiB",
                           "With --match, as\ngrep: 0 when a line was printed, 1 when none was"})
    EXPECT_NE(help.out.find(rule), std::string::npos) << rule;
  // Every line fits a terminal of 80 columns (the help is ASCII but for the examples).
  std::istringstream lines(help.out);
  for (std::string line; std::getline(lines, line);) {
    // The line without its UTF-8 continuation bytes, those of the form 10xxxxxx, which leaves one
    // byte for each character. Müller takes 7 bytes and counts as 6 columns.
    std::string ascii_width;
    for (char c : line)
      if ((uint8_t(c) & 0xC0) != 0x80) ascii_width += c;
    EXPECT_LE(ascii_width.size(), 80u) << line;
  }
  const Result version = RunTool({{"--version"}});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_TRUE(version.out.starts_with("soundex ")) << version.out;
  // Joined, so that one check covers both runs: the sum is empty when each part is.
  EXPECT_EQ(help.err + version.err, "");
}

// A table is read from any path the system opens; one it cannot open is refused with the
// system's reason.
TEST(SoundexTool, AlphabetFilesAtPathsOfAnyLength) {
  ScratchDir dir;
  // Lengths on both sides of 256, where a path kept in a small fixed buffer would be cut, and one
  // close to the 4096 bytes that Linux allows for a path. The paths have to be absolute, as
  // RunTool starts the tool in another directory than this one.
  for (const size_t length : {255u, 256u, 300u, 4000u}) {
    SCOPED_TRACE(length);
    const fs::path path = tests::PathOfLength(dir.path, length);
    WriteFile(path, UmlautTable);
    const Result r = RunTool({{"--alphabet", path.string(), "Müller"}});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "M246\tMüller\n");
    EXPECT_EQ(r.err, "");
  }
  // A single component of 300 bytes, above the 255 that common file systems allow for one name, so
  // the open itself fails and the reason in the message is the system's.
  const std::string too_long = (dir.path / Repeat("n", 300)).string();
  const Result r = RunTool({{"--alphabet", too_long, "Müller"}});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("cannot read alphabet file '" + too_long + "': File name too long"),
            std::string::npos)
      << r.err;
}

// Files that would never end, never answer or take for ever: the default ALPHABET.DAT
// is passed over in silence, a file named with --alphabet is an error; both at once.
TEST(SoundexTool, UnusableAlphabetFilesNeverHoldItUp) {
  // Each row makes one awkward file and gives the reason the tool must state when that file is
  // named. The lambdas capture nothing, which lets them convert to the plain function pointer.
  const struct {
    const char* what;
    int (*make)(const fs::path& file);  // a descriptor to hold during the run, or -1
    const char* message;
  } cases[] = {
      {"a link to /dev/zero",
       [](const fs::path& f) {
         // Reading through the link would go on without end, so the file has to be refused by its
         // kind and not by what it holds.
         fs::create_symlink("/dev/zero", f);
         return -1;
       },
       "not a regular file"},
      {"a FIFO held open by a writer",
       [](const fs::path& f) {
         // Opening a FIFO for both reading and writing does not wait for a partner on Linux, and
         // the descriptor then counts as a writer. A tool that read the FIFO would wait for data
         // without seeing an end. The descriptor is closed on exec, so the tool does not hold it
         // itself.
         EXPECT_EQ(::mkfifo(f.c_str(), 0600), 0);
         return ::open(f.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
       },
       "not a regular file"},
      {"a 2 GB sparse file",
       [](const fs::path& f) {
         WriteFile(f, "");
         // A regular file this time, so its kind does not give it away. It takes no room on the
         // disk and reads as zeros; the tool has to give up on it well before the 2 GiB are
         // through.
         fs::resize_file(f, uintmax_t(2) << 30);
         return -1;
       },
       "holds no alphabet table"},
      {"a directory",
       [](const fs::path& f) {
         fs::create_directory(f);
         return -1;
       },
       "Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    // The file gets the name that is loaded by default, so the same file serves both rounds below:
    // found unasked in the first, named with --alphabet in the second.
    const int held = c.make(dir.path / "ALPHABET.DAT");
    const int in_fd = ::open("/dev/null", O_RDONLY);
    const fs::path out_path = dir.path / "stdout.txt";
    // Unasked, the file must change nothing: Smith is coded and standard error stays empty. Named,
    // it ends the run with exit code 1 before any output.
    for (const bool named : {false, true}) {
      // Opened and truncated anew for each round, or the output of the first would still be there
      // when the second is checked for having none.
      const int out_fd = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      std::vector<std::string> args = {"Smith"};
      if (named) args = {"--alphabet", "ALPHABET.DAT", "Smith"};
      // Ten seconds instead of two minutes: a tool that hangs on the file comes back as TimedOut,
      // which is neither of the codes expected, and the remaining rows still run.
      const Result r = RunWithDescriptors(dir.path, args, in_fd, out_fd, std::chrono::seconds(10));
      ::close(out_fd);
      if (named) {
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(ReadFile(out_path), "");
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
      } else {
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(ReadFile(out_path), "S530\tSmith\n");
        EXPECT_EQ(r.err, "");
      }
    }
    ::close(in_fd);
    if (held >= 0) ::close(held);
  }
}

// --- Streams ---------------------------------------------------------------------------

TEST(SoundexTool, UnreadableInputAndFailedWriteEndWithExitCode1) {
  ScratchDir dir;
  // The same two failures as with --match, but here the status is 1 and the message is compared
  // whole, with the system's reason and the single newline.
  const int directory = ::open(dir.path.c_str(), O_RDONLY | O_DIRECTORY);
  const int devnull = ::open("/dev/null", O_WRONLY);
  const Result read = RunWithDescriptors(dir.path, {}, directory, devnull);
  EXPECT_EQ(read.exit_code, 1);
  EXPECT_EQ(read.err, "soundex: cannot read standard input: Is a directory\n");

  const int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  const Result write = RunWithDescriptors(dir.path, {"Smith"}, devnull, full);
  EXPECT_EQ(write.exit_code, 1);
  EXPECT_EQ(write.err, "soundex: cannot write output: No space left on device\n");

  // The same when threads code the input.
  WriteFile(dir.path / "names.txt", Repeat("Smith\n", 1000000));
  // 6 MB of names, so that with four jobs the output fails while there is still work under way.
  // The error must be reported once and the run must end, not wait for threads whose results
  // nobody takes.
  const int names = ::open((dir.path / "names.txt").c_str(), O_RDONLY);
  const Result threaded = RunWithDescriptors(dir.path, {"--jobs", "4"}, names, full);
  EXPECT_EQ(threaded.exit_code, 1);
  EXPECT_EQ(threaded.err, "soundex: cannot write output: No space left on device\n");
  for (int fd : {directory, devnull, full, names}) ::close(fd);
}

TEST(SoundexTool, ClosedPipeEndsQuietly) {
  ScratchDir dir;
  // Each name gives 11 bytes, so the output comes to 5.5 MB. That is far more than a pipe holds by
  // default, so the tool is sure to be still writing when the reader has gone.
  WriteFile(dir.path / "names.txt", Repeat("Smith\n", 500000));
  const int in_fd = ::open((dir.path / "names.txt").c_str(), O_RDONLY);
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  // The reader takes one line's worth and goes away, as head does.
  const pid_t reader = ::fork();
  if (reader == 0) {
    ::close(pipe_fds[1]);
    // One answer is "S530\tSmith\n": four characters of code, a tab, five letters and the newline.
    char first[11];
    ssize_t got = ::read(pipe_fds[0], first, sizeof first);
    ::_exit(got == sizeof first ? 0 : 1);
  }
  ::close(pipe_fds[0]);
  // This process has closed its own read end before the tool starts. With a copy left open the
  // pipe would not break when the reader exits, and the tool would block on a full pipe until the
  // deadline.
  const Result r = RunWithDescriptors(dir.path, {}, in_fd, pipe_fds[1]);
  ::close(pipe_fds[1]);
  ::close(in_fd);
  int reader_status = 0;
  ::waitpid(reader, &reader_status, 0);
  // Losing the reader counts as a normal end: no message and 0, unlike the write to a full device
  // above.
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
}

// A program that runs the tool as its co-process writes a name and waits for its code:
// the answers so far go out whenever the tool has read all there is, with threads too,
// and with --match.
TEST(SoundexTool, ACoProcessGetsEachAnswerAtOnce) {
  const std::string lees = Repeat("Lee\n", 200000);  // enough for the threads to take over
  struct Case {
    const char* what;
    std::vector<std::string> args;
    // The answer is compared with the end of the output and not with all of it, so the 200000
    // lines before the last name need not be listed.
    std::string input, answer;  // the end of what the tool writes
  } cases[] = {
      {"one name", {}, "Schwartz\n", "S632\tSchwartz\n"},
      {"after names enough for threads",
       {"--jobs", "4"},
       lees + "Schwartz\n",
       "L000\tLee\nS632\tSchwartz\n"},
      {"matching", {"--match", "Swartz", "--jobs", "4"}, lees + "Schwartz\n", "Schwartz\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int in[2], out[2];
    // Close-on-exec keeps the spare ends out of the tool. If it held a copy of in[1], closing ours
    // at the end would not end its input and the wait for it would hang. The copies that dup2
    // makes on 0 and 1 do not carry the flag and stay open.
    ASSERT_EQ(::pipe2(in, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    ScratchDir dir;
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(dir.path.c_str()) != 0 || ::dup2(in[0], 0) < 0 || ::dup2(out[1], 1) < 0)
        ::_exit(127);
      std::vector<char*> argv{const_cast<char*>(SOUNDEX_TOOL)};
      for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(SOUNDEX_TOOL, argv.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::fcntl(in[1], F_SETFL, O_NONBLOCK);
    // The input is written while the output is read, and the input is left open: the
    // answer must come before its end.
    std::string got;
    // True once the last name's code has arrived, whatever the pieces it came in.
    auto answered = [&] { return got.ends_with(c.answer); };
    // The write end has been set to non-blocking, so a write puts in what fits and returns. A
    // blocking write of the whole 800 KB could stop here while the tool stops on an output pipe
    // that nobody empties.
    size_t written = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!answered() && std::chrono::steady_clock::now() < until) {
      // Room to write is asked for just as long as there is input left. Otherwise the empty pipe
      // would be ready on every call and the loop would spin instead of waiting for the answer.
      pollfd p[2] = {{out[0], POLLIN, 0},
                     {in[1], short(written < c.input.size() ? POLLOUT : 0), 0}};
      // Wakes at least every 100 ms, so that the 20 seconds are noticed even when the tool says
      // nothing. An interrupted poll is simply tried again.
      if (::poll(p, 2, 100) <= 0) continue;
      if ((p[1].revents & POLLOUT) != 0) {
        const ssize_t n = ::write(in[1], c.input.data() + written, c.input.size() - written);
        if (n > 0) written += size_t(n);
      }
      // A hang-up is read as well: what is left in the pipe comes first, then a read of 0 ends the
      // loop without waiting for the deadline.
      if ((p[0].revents & (POLLIN | POLLHUP)) != 0) {
        char buf[65536];
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, size_t(n));
      }
    }
    // Judged while the input is still open, which is the point of the test. Then closing in[1]
    // gives the tool its end of input, and it has to finish with 0.
    EXPECT_TRUE(answered()) << got.size() << " bytes: ..."
                            << got.substr(got.size() - std::min<size_t>(got.size(), 40));
    ::close(in[1]);
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

// Names as --algorithm takes them. The test of the line larger than memory looks each of them up
// in its two maps with at(), which throws for a missing key, so a name added here needs an entry
// in both.
const char* const EveryAlgorithm[] = {
    "miracode", "russell",    "daitch-mokotoff", "cologne",   "refined-soundex",
    "nysiis",   "caverphone", "match-rating",    "metaphone", "double-metaphone"};

// Lines longer than the read buffer come in parts: neither a character nor a CR LF
// ending may be split where one part ends.
TEST(SoundexTool, LongLinesAreCodedByTheirStartAndEchoedWhole) {
  // The size of one read buffer; the lines below are measured against it so that the critical
  // bytes fall on either side of its end.
  const size_t part = name_stream::ReadSize;
  const std::string e_acute = "\xC3\xA9";
  // B and part - 2 letters make part - 1 bytes, so the CR is byte number part of the line and the
  // LF is the first of the next part. A reader that judged each part alone would take the CR for a
  // control character.
  const std::string cr_at_part_end = "B" + std::string(part - 2, 'o');  // its CR ends a part
  // Built in the same way with é in place of the ending: its first byte is the last of one part,
  // its second the first of the next. Neither half is valid UTF-8 alone.
  const std::string split_char = "B" + std::string(part - 2, 'o') + e_acute;
  // More than three parts long. The é are vowels and give no digits, so the code S360 comes from
  // Šotra alone while all the rest has to be echoed.
  const std::string many_parts = "\xC5\xA0otra" + Repeat(e_acute, 3 * part / 2 + 1);  // Šotra...
  // Between other names, so that threads read the file by ranges around them.
  const std::string names = Repeat("Smith\n", 300000);
  const std::string input =
      names + cr_at_part_end + "\r\n" + split_char + "\n" + many_parts + "\r\nLee\n" + names;
  const std::string smiths = Repeat("S530\tSmith\n", 300000);
  const std::string expected = smiths + "B000\t" + cr_at_part_end + "\nB000\t" + split_char +
                               "\nS360\t" + many_parts + "\nL000\tLee\n" + smiths;
  // One thread and many have to give the same bytes, both from a file and from a pipe, since these
  // are read in different ways.
  for (const char* jobs : {"1", "8"}) {
    const Result r = RunTool({{"--jobs", jobs}, input});
    EXPECT_EQ(r.exit_code, 0) << jobs;
    EXPECT_EQ(r.err, "") << jobs;
    // Compared inside EXPECT_TRUE, as the texts run to megabytes and a failed EXPECT_EQ would
    // print them.
    EXPECT_TRUE(r.out == expected) << jobs;
    EXPECT_TRUE(RunToolThroughPipe({"--jobs", jobs}, input).out == expected) << jobs;
  }

  // Invalid UTF-8 late in such a line ends the run, at its place, before anything of the
  // line is written.
  const std::string bad_later = "Lee" + std::string(2 * part, 'a') + "\xFF\n";
  const Result stopped = RunTool({{"--codes-only"}, "Smith\n" + bad_later});
  EXPECT_EQ(stopped.exit_code, 1);
  EXPECT_EQ(stopped.out, "S530\n");
  EXPECT_NE(stopped.err.find("line 2: invalid UTF-8 at byte " + std::to_string(2 * part + 4)),
            std::string::npos)
      << stopped.err;
}

// A long invalid line is left out whole with --skip-invalid, wherever its fault lies, and
// the run goes on, under every algorithm and by every way of reading.
TEST(SoundexTool, ALongInvalidLineIsLeftOutWhole) {
  const size_t part = name_stream::ReadSize;
  // The fault lies just past the first buffer, at the first byte, and beyond two buffers. The
  // first and the last show that nothing of the line's good beginning gets out before its fault is
  // found.
  const std::string bad_lines[] = {
      std::string(part, 'a') + "\x01",              // a control character past the first part
      "\xFF" + std::string(3 * part, 'a'),          // invalid UTF-8 at the start
      "Lee" + std::string(2 * part, 'a') + "\xFF",  // and late
  };
  for (const char* algorithm : EveryAlgorithm) {
    SCOPED_TRACE(algorithm);
    // The tool's own answer for the two good names is the standard, so the test needs no list of
    // codes for the ten algorithms. With the bad line between them the output must be the same.
    const Result short_names = RunTool({{"--algorithm", algorithm}, "Smith\nLee\n"});
    ASSERT_EQ(short_names.exit_code, 0);
    for (const std::string& bad : bad_lines) {
      for (const char* jobs : {"1", "8"}) {
        const std::vector<std::string> args{"--algorithm", algorithm, "--skip-invalid", "--jobs",
                                            jobs};
        const std::string input = "Smith\n" + bad + "\nLee\n";
        const Result r = RunTool({args, input});
        EXPECT_EQ(r.exit_code, 0) << jobs;
        EXPECT_EQ(r.out, short_names.out) << jobs;
        // The number of the line is checked too: the parts of one long line must count as one line
        // and as one invalid name.
        EXPECT_NE(r.err.find("left out 1 invalid name, the first at line 2"), std::string::npos)
            << r.err;
        EXPECT_EQ(RunToolThroughPipe(args, input).out, short_names.out) << jobs;
      }
    }
  }
}

// A person typing names at a terminal sees each code as soon as its line is typed, not
// at the end of the input.
TEST(SoundexTool, NamesTypedAtATerminalAreAnsweredLineByLine) {
  // The test plays the terminal: what is written to the master side reaches the tool as typed
  // text. O_NOCTTY keeps this process from taking it as its controlling terminal. Close-on-exec
  // keeps the master out of the tool, where a copy would prevent the hang-up at the end.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  // The other side can be opened after grantpt and unlockpt have prepared it, so these four steps
  // cannot change places. The child puts it on descriptor 0.
  const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(slave, 0);
  int out[2];
  ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
  ScratchDir dir;
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.path.c_str()) != 0 || ::dup2(slave, 0) < 0 || ::dup2(out[1], 1) < 0)
      ::_exit(127);
    ::execl(SOUNDEX_TOOL, SOUNDEX_TOOL, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(slave);
  ::close(out[1]);
  // What the tool has written once it holds TEXT, or all it wrote by the deadline.
  std::string got;
  // Gathers output across calls: got is kept outside, so the second call below returns both
  // answers and not the second alone. On a timeout it returns what there is, and the comparison
  // then shows it.
  auto wait_for = [&](const std::string& text) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (got.find(text) == std::string::npos && std::chrono::steady_clock::now() < until) {
      pollfd p{out[0], POLLIN, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      char buf[256];
      const ssize_t n = ::read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, size_t(n));
    }
    return got;
  };
  // A terminal hands over its input at each newline, so the tool now has one line and no end of
  // input. The answer has to come in this state.
  ASSERT_EQ(::write(master, "Smith\n", 6), 6);
  EXPECT_EQ(wait_for("\n"), "S530\tSmith\n");
  // The byte 04 is what Ctrl-D sends. Typed at the start of a line it makes the next read return
  // 0, which programs take for the end of the input, though the terminal itself stays open.
  ASSERT_EQ(::write(master, "Lee\n\x04", 5), 5);  // and the end of the input
  EXPECT_EQ(wait_for("Lee\n"), "S530\tSmith\nL000\tLee\n");
  ::close(out[0]);
  ::close(master);  // a tool still reading gets a hang-up
  int status = 0;
  ::waitpid(pid, &status, 0);
  // The tool has to end normally; being killed by the hang-up would make WIFEXITED false.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A limit on the tool's address space far below the long lines below: a tool that held
// such a line whole would run out. AddressSanitizer reserves more than any limit leaves.
#if defined(__SANITIZE_ADDRESS__)
constexpr rlim_t AddressSpace = 0;
#else
// 64 MiB, handed to RunWithDescriptors as the limit for the tool alone; the test process is not
// bound by it.
constexpr rlim_t AddressSpace = rlim_t(64) << 20;
#endif

// An invalid name ends the run where it is found, even when its line never ends, under
// every algorithm.
TEST(SoundexTool, AnInvalidNameOnAnEndlessLineEndsTheRunAtOnce) {
  ScratchDir dir;
  for (const char* algorithm : EveryAlgorithm) {
    // An endless run of NUL bytes: the first is a control character, and no newline ever follows.
    // A tool that looked for the end of the line before checking it would go on until the memory
    // limit or the ten seconds stopped it.
    const int zero = ::open("/dev/zero", O_RDONLY);
    const int devnull = ::open("/dev/null", O_WRONLY);
    const Result r = RunWithDescriptors(dir.path, {"--algorithm", algorithm}, zero, devnull,
                                        std::chrono::seconds(10), AddressSpace);
    ::close(zero);
    ::close(devnull);
    // A tool killed at the deadline would give TimedOut and not 1, so this check also covers the
    // time.
    EXPECT_EQ(r.exit_code, 1) << algorithm;
    EXPECT_NE(r.err.find("line 1: control character at byte 1"), std::string::npos) << r.err;
  }
}

// The code the library gives NAME under a coder of at most a character and one more for
// each of its characters.
std::string LibraryCode(size_t (*coder)(const char*, size_t, unsigned, char*, size_t),
                        const std::string& name) {
  // The buffer has room for a character of code for each byte of the name and two more. The coder
  // returns the length of the code, and resize cuts the string there. Options are 0, so accents
  // are folded as they are by default in the tool.
  std::string code(name.size() + 2, '\0');
  code.resize(coder(name.data(), name.size(), 0, code.data(), code.size()));
  return code;
}

// A valid line larger than the tool's whole address space may take is coded under every
// algorithm, echoed whole after its code, and the next line after it.
TEST(SoundexTool, ALineLargerThanMemoryIsCodedUnderEveryAlgorithm) {
  ScratchDir dir;
  const std::string unit = "Müller-Lüdenscheidt ";
  // Enough to make the line larger than the 64 MiB of AddressSpace. The code for Cologne grows
  // with the line as well, so neither the line nor its code can be held whole.
  constexpr size_t Units = 4500000;  // 90 MB
  const std::string line = Repeat(unit, Units);
  WriteFile(dir.path / "line.txt", line + "\nLee\n");
  // Soundex and Daitch-Mokotoff have a fixed length, so the first name settles them: M, then l, r
  // and L give M464. Cologne repeats 65752682 for each unit, as the 2 at its end and the 6 at the
  // next start do not merge. For the others the library codes the whole line.
  const std::map<std::string, std::string> codes = {
      {"miracode", "M464"},
      {"russell", "M464"},
      {"daitch-mokotoff", "689836"},
      {"cologne", Repeat("65752682", Units)},
      {"refined-soundex", LibraryCode(quilmark_refined_soundex, line)},
      {"match-rating", LibraryCode(quilmark_match_rating, line)},
      {"nysiis", LibraryCode(quilmark_nysiis, line)},
      {"metaphone", LibraryCode(quilmark_metaphone, line)},
      {"caverphone", LibraryCode(quilmark_caverphone, line)},
      {"double-metaphone", LibraryCode(quilmark_double_metaphone, line)}};
  // The codes of the short line after the giant one. They show that nothing is carried over from a
  // line that was taken in pieces.
  const std::map<std::string, std::string> lee = {
      {"miracode", "L000"},       {"russell", "L000"},        {"daitch-mokotoff", "800000"},
      {"cologne", "5"},           {"refined-soundex", "L70"}, {"match-rating", "L"},
      {"nysiis", "LY"},           {"metaphone", "L"},         {"caverphone", "LA11111111"},
      {"double-metaphone", "L|L"}};
  for (const char* algorithm : EveryAlgorithm) {
    // Opened again for each algorithm: the tool shares the file offset with this descriptor, so a
    // second run on the same one would start at the end of the file.
    const int in_fd = ::open((dir.path / "line.txt").c_str(), O_RDONLY);
    const int out_fd = ::open((dir.path / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const Result r = RunWithDescriptors(dir.path, {"--algorithm", algorithm}, in_fd, out_fd,
                                        std::chrono::seconds(120), AddressSpace);
    ::close(in_fd);
    ::close(out_fd);
    EXPECT_EQ(r.exit_code, 0) << algorithm << ": " << r.err;
    EXPECT_EQ(r.err, "") << algorithm;
    // Inside EXPECT_TRUE, so that a failure prints the algorithm's name and not two texts of this
    // size.
    EXPECT_TRUE(ReadFile(dir.path / "out.txt") ==
                codes.at(algorithm) + "\t" + line + "\n" + lee.at(algorithm) + "\tLee\n")
        << algorithm;
  }
}

// A code of every letter takes a long line whole; Soundex and matching by Soundex stream it.
TEST(SoundexTool, LongLinesUnderOtherAlgorithmsAndMatching) {
  const size_t part = name_stream::ReadSize;
  // More than two parts of blanks before the name. Soundex counts from the first letter, so it
  // still gives J525: n, s and n are 5, 2 and 5.
  const std::string late_name =
      std::string(2 * part, ' ') + "Johnson";  // letters after the first part
  // The e after Smith add no digit, so the code stays S530 and the line matches Smith while being
  // longer than two parts.
  const std::string long_smith = "Smith" + std::string(2 * part, 'e');
  // Each x gives the digits 48, so the code is twice as long as the line, three parts against one
  // and a half.
  const std::string x_line = Repeat("x", 3 * part / 2);
  const std::string names = Repeat("Lee\n", 300000);  // threads read the file by ranges around them
  const std::string lees = Repeat("L000\tLee\n", 300000);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string input, out;
  } cases[] = {
      {"Daitch-Mokotoff of every letter",
       {"--algorithm", "daitch-mokotoff"},
       names + late_name + "\n" + names,
       Repeat("800000\tLee\n", 300000) + "164600|464600\t" + late_name + "\n" +
           Repeat("800000\tLee\n", 300000)},
      {"Cologne of any length",
       {"--algorithm", "cologne", "--codes-only"},
       x_line + "\nLee\n",
       Repeat("48", 3 * part / 2) + "\n5\n"},
      {"Soundex of the characters from the first letter",
       {},
       names + late_name + "\n" + names,
       lees + "J525\t" + late_name + "\n" + lees},
      {"matching echoes a long line whole",
       {"--match", "Smith"},
       names + long_smith + "\nLee\n" + long_smith + "\n" + names,
       long_smith + "\n" + long_smith + "\n"},
      {"and leaves out one that does not match",
       {"--match", "Lee"},
       long_smith + "\nLee\n",
       "Lee\n"},
      {"a mark in the next part composes with its letter",
       {"--algorithm", "cologne", "--no-fold", "--codes-only"},
       Repeat("a", part - 1) + "c\xCC\xA7\n",
       "0\n"},  // ç, not folded, is no letter
      {"the chart's own letters, read as on a short line",
       {"--algorithm", "daitch-mokotoff", "--codes-only"},
       Repeat(" ", part) + "D\xC4\x85"
                           "browski\n",
       "367974|379745\n"},  // Dąbrowski
      {"matching by a code of every letter",
       {"--algorithm", "daitch-mokotoff", "--match", "Jonson"},
       names + late_name + "\n" + names,
       late_name + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* jobs : {"1", "8"}) {
      // A copy of the row's arguments, so that --jobs does not pile up in the table from one round
      // to the next.
      std::vector<std::string> args = c.args;
      args.insert(args.end(), {"--jobs", jobs});
      const Result r = RunTool({args, c.input});
      EXPECT_EQ(r.exit_code, 0) << jobs;
      EXPECT_EQ(r.err, "") << jobs;
      EXPECT_TRUE(r.out == c.out) << jobs;
      EXPECT_TRUE(RunToolThroughPipe(args, c.input).out == c.out) << jobs;
    }
  }

  // Held whole, a long line that turns out invalid can still be left out.
  const Result skipped = RunTool(
      {{"--algorithm", "cologne", "--skip-invalid", "--codes-only"}, x_line + "\xFF\nLee\n"});
  EXPECT_EQ(skipped.exit_code, 0);
  // The 5 is Lee's. Had the code of the x been sent out while the line was still being read, its
  // digits would stand before it.
  EXPECT_EQ(skipped.out, "5\n");
  EXPECT_NE(skipped.err.find("left out 1 invalid name, the first at line 1"), std::string::npos)
      << skipped.err;
}

// The inputs are written piece by piece: the child's peak counts the pages it shares
// with this process before it runs the tool, so this process stays small too. One job
// keeps to its buffers; more jobs keep a fixed number of chunks in flight, so their peak
// is reached on a few megabytes and does not grow past that.
TEST(SoundexTool, MemoryStaysFlatWhateverTheInput) {
  ScratchDir dir;
  // Writes the unit over and over through the stream's small buffer and then the tail once.
  // Building a string of 42 MB first would raise this process's own peak, and with it the figures
  // measured for the child.
  auto write_repeated = [&](const char* file, const std::string& unit, size_t times,
                            const std::string& tail) {
    std::ofstream out(dir.path / file, std::ios::binary);
    for (size_t i = 0; i < times; ++i) out << unit;
    out << tail;
  };
  write_repeated("small.txt", "Smith\n", 1, "");
  // The two files of short lines hold the same pair of names, the larger one four times as often,
  // so a difference between their peaks can come from the amount of input alone.
  write_repeated("medium.txt", "Smith\nMüller\n", 500000, "");  // 6.5 MB
  write_repeated("many.txt", "Smith\nMüller\n", 2000000, "");   // 26 MB of short lines
  write_repeated("one_line.txt", "Müller", 6000000, "\n");      // one line of 42 MB
  // Runs the tool on one of the files and returns its peak in KiB. A null JOBS leaves the option
  // out, so the tool's default number is measured. Output is thrown away, and --codes-only keeps
  // it short.
  auto peak_kib = [&](const char* file, const char* jobs) {
    const int in_fd = ::open((dir.path / file).c_str(), O_RDONLY);
    const int out_fd = ::open("/dev/null", O_WRONLY);
    std::vector<std::string> args{"--codes-only"};
    if (jobs != nullptr) args.insert(args.end(), {"--jobs", jobs});
    const Result r = RunWithDescriptors(dir.path, args, in_fd, out_fd);
    ::close(in_fd);
    ::close(out_fd);
    EXPECT_EQ(r.exit_code, 0) << file << ": " << r.err;
    return r.max_rss_kib;
  };
  // The peak for a single name, which is what the program takes just to run. Subtracting it leaves
  // what the input adds.
  const long small = peak_kib("small.txt", "1");
  // The tool's own buffers take a few MiB.
  EXPECT_LT(peak_kib("many.txt", "1") - small, 8 * 1024);
  // Holding this line whole would add some 42 MB, five times what is allowed here.
  EXPECT_LT(peak_kib("one_line.txt", "1") - small, 8 * 1024);
  EXPECT_LT(peak_kib("one_line.txt", nullptr) - small, 8 * 1024);
  // AddressSanitizer holds freed blocks back for a while, each thread its own.
#if defined(__SANITIZE_ADDRESS__)
  constexpr long ThreadsAllowance = 16 * 1024;
#else
  // Far below the difference in size between the two files, so a tool that kept what it had read
  // would go over it.
  constexpr long ThreadsAllowance = 4 * 1024;
#endif
  // Compared with the medium file and not with the small one: eight jobs reach their full set of
  // buffers on some megabytes of input, and that share has to drop out of the difference.
  EXPECT_LT(peak_kib("many.txt", "8") - peak_kib("medium.txt", "8"), ThreadsAllowance);
}

// Enough names that the tool hands chunks to its threads: output, errors and their line
// numbers must be what one thread gives, byte for byte.
TEST(SoundexTool, ThreadsGiveWhatOneThreadGives) {
  // At least 6 MiB of names that vary in letters, length and digits. Every third line ends in CR
  // LF and the others in LF, so places where the input is cut fall at both kinds of ending.
  std::string names;
  for (size_t i = 0; names.size() < (size_t(6) << 20); ++i)
    names +=
        (i % 7 == 0 ? "Müller-" : "Smith") + std::to_string(i % 1000) + (i % 3 ? "\n" : "\r\n");
  // The offset just behind a newline, past the middle, so that text inserted there becomes a line
  // of its own and there is much input on both sides of it.
  const size_t bad = names.find('\n', names.size() / 2 + 12345) + 1;  // a line well inside
  // Two bad lines, one inside and one at the very end. That is why the rows with --skip-invalid
  // expect two names left out, while the rows that stop name the first.
  const std::string invalid = names.substr(0, bad) + "Gr\xFCn\n" + names.substr(bad) + "M\xFC\n";
  const std::string control = names.substr(0, bad) + "Gr\tn\n" + names.substr(bad);
  // The newlines before the offset plus one, as lines count from 1. Each thread sees a part of the
  // input, so the right number in the message shows that the lines of earlier parts were added up.
  const std::string bad_line =
      std::to_string(std::count(names.begin(), names.begin() + bad, '\n') + 1);
  // Codes far longer than their lines: two Cologne digits for each X, 32 Daitch-Mokotoff
  // codes for a few letters.
  std::string long_codes;
  // A cycle of a run of 1 to 300 X, CA repeated 1 to 9 times, a single A and an empty line. Lines
  // whose codes outgrow them alternate with ones that give almost nothing.
  for (size_t i = 0; long_codes.size() < (size_t(6) << 20); ++i)
    long_codes += std::string(1 + i % 300, 'X') + "\n" + Repeat("CA", 1 + i % 9) + "\nA\n\n";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    // A reference to one of the strings above, which spares a copy of 6 MB for each row. Its
    // address is used below to choose the hint, so a row for the control character must name that
    // very string.
    const std::string& input;
    int exit_code;
    std::string message;
  } cases[] = {
      {"valid names", {}, names, 0, ""},
      {"codes only", {"--codes-only"}, names, 0, ""},
      {"standard input twice: read once", {"-", "Lee", "-"}, names, 0, ""},
      {"an invalid line",
       {},
       invalid,
       1,
       "soundex: line " + bad_line + ": invalid UTF-8 at byte 3"},
      {"invalid lines left out",
       {"--skip-invalid"},
       invalid,
       0,
       "soundex: left out 2 invalid names, the first at line " + bad_line},
      {"a control character",
       {},
       control,
       1,
       "soundex: line " + bad_line + ": control character at byte 3"},
      {"Daitch-Mokotoff", {"--algorithm", "daitch-mokotoff"}, names, 0, ""},
      {"Cologne", {"--algorithm", "cologne"}, names, 0, ""},
      {"matching", {"--match", "Miller"}, names, 0, ""},
      {"matching by Daitch-Mokotoff",
       {"--algorithm", "daitch-mokotoff", "--match", "Mueller"},
       names,
       0,
       ""},
      {"Cologne with an invalid line",
       {"--algorithm", "cologne"},
       invalid,
       1,
       "soundex: line " + bad_line + ": invalid UTF-8 at byte 3"},
      {"matching with invalid lines left out",
       {"--match", "Smith", "--skip-invalid"},
       invalid,
       0,
       "soundex: left out 2 invalid names, the first at line " + bad_line},
      {"Cologne codes longer than their lines", {"--algorithm", "cologne"}, long_codes, 0, ""},
      {"Daitch-Mokotoff codes longer than their lines",
       {"--algorithm", "daitch-mokotoff"},
       long_codes,
       0,
       ""},
      {"Refined Soundex", {"--algorithm", "refined-soundex"}, names, 0, ""},
      {"Refined Soundex codes longer than their lines",
       {"--algorithm", "refined-soundex"},
       long_codes,
       0,
       ""},
      {"NYSIIS", {"--algorithm", "nysiis"}, names, 0, ""},
      {"NYSIIS of long lines", {"--algorithm", "nysiis"}, long_codes, 0, ""},
      {"Caverphone 2", {"--algorithm", "caverphone"}, names, 0, ""},
      {"Caverphone 2 of long lines", {"--algorithm", "caverphone"}, long_codes, 0, ""},
      {"Match Rating Approach", {"--algorithm", "match-rating"}, names, 0, ""},
      {"matching by the Match Rating Approach",
       {"--algorithm", "match-rating", "--match", "Smyth"},
       names,
       0,
       ""},
      {"Metaphone", {"--algorithm", "metaphone"}, names, 0, ""},
      {"Metaphone of long lines", {"--algorithm", "metaphone"}, long_codes, 0, ""},
      {"Double Metaphone", {"--algorithm", "double-metaphone"}, names, 0, ""},
      {"matching by Double Metaphone",
       {"--algorithm", "double-metaphone", "--match", "Smyth"},
       names,
       0,
       ""},
      {"matching long codes",
       {"--algorithm", "daitch-mokotoff", "--match", "Kaka"},
       long_codes,
       0,
       ""},
  };
  // No output is listed for the rows. The run with one job is the standard and is itself checked
  // for its exit code and message; the other three must repeat it exactly.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> one = c.args, many = c.args;
    one.insert(one.end(), {"--jobs", "1"});
    many.insert(many.end(), {"--jobs", "8"});
    const Result single = RunTool({one, c.input});
    const Result threaded = RunTool({many, c.input});
    const Result by_default = RunTool({c.args, c.input});
    // A file is read by the threads by ranges; a pipe by the main thread alone.
    const Result piped = RunToolThroughPipe(many, c.input);
    EXPECT_EQ(single.exit_code, c.exit_code);
    // The message for invalid UTF-8 points to --encoding as well, which a control character has no
    // use for. The comparison is of addresses and not of contents.
    const char* hint =
        &c.input == &control ? " (see --skip-invalid)\n" : " (see --encoding and --skip-invalid)\n";
    // The hint belongs to the messages that end the run. The count of names left out comes with
    // exit code 0 and has just a newline after it.
    EXPECT_EQ(single.err, c.message.empty() ? "" : c.message + (c.exit_code ? hint : "\n"));
    // Eight jobs on a file, the default number on a file, and eight jobs on a pipe.
    for (const Result* r : {&threaded, &by_default, &piped}) {
      EXPECT_EQ(r->exit_code, single.exit_code);
      EXPECT_EQ(r->err, single.err);
      EXPECT_TRUE(r->out == single.out) << "outputs differ";
    }
  }
}

// A file that grows while the threads read it by ranges gives what reading it in order
// would: the lines as far as it had grown, the last cut only where reading ended. Here a
// last line without LF, longer than a range, grows in small writes while the tool reads:
// the ranges leave it unfinished, and reading in order takes it and the growth from its
// start. (Where the writes fall is up to the scheduler; the ranges' own limit is shown
// apart in the file_chunks test.)
TEST(SoundexTool, AFileGrowingWhileThreadsReadItIsReadInOrder) {
  const std::string names = Repeat("Smith\nJones\n", 400000);  // 4.8 MB
  const std::string long_line = "Lee" + std::string(300000, 'e');
  // The first 8000 bytes continue the unfinished line, then a newline ends it and 20000 short
  // lines follow. A reader that took the line as finished at its first end would cut it in its
  // middle.
  const std::string growth = Repeat("eeee", 2000) + "\n" + Repeat("Lee\n", 20000);
  // Several runs, because each one meets the growth at another point.
  for (int run = 0; run < 5; ++run) {
    SCOPED_TRACE(run);
    ScratchDir dir;
    const fs::path path = dir.path / "names.txt";
    WriteFile(path, names + long_line);
    const int in_fd = ::open(path.c_str(), O_RDONLY);
    const int out_fd = ::open((dir.path / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Appends through a descriptor of its own, so that the offset the tool shares with in_fd is
    // not moved. The lambda refers to the path and the text of this scope and therefore has to be
    // joined before they go.
    std::thread writer([&] {
      const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
      // 61 bytes at a time are many small steps, and as 61 is no multiple of the 4 bytes of
      // "Lee\n", the file often ends inside a line when the tool looks.
      for (size_t at = 0; at < growth.size(); at += 61)
        if (::write(fd, growth.data() + at, std::min<size_t>(61, growth.size() - at)) < 0) break;
      ::close(fd);
    });
    const Result r = RunWithDescriptors(dir.path, {"--jobs", "4"}, in_fd, out_fd);
    writer.join();
    ::close(in_fd);
    ::close(out_fd);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The output of the file as it ended, up to where reading ended: a line may be cut
    // there, at its end, and nowhere else.
    const std::string out = ReadFile(dir.path / "out.txt");
    const std::string coded_names = Repeat("S530\tSmith\nJ520\tJones\n", 400000);
    // The output if all of the growth was read. The long line has the 8000 added letters, and its
    // code is still L000.
    const std::string whole = coded_names + "L000\t" + long_line + growth.substr(0, 8000) + "\n" +
                              Repeat("L000\tLee\n", 20000);
    ASSERT_TRUE(out.ends_with('\n'));
    // The least there can be: everything that was in the file before the tool started, with 5
    // bytes for "L000\t".
    EXPECT_GE(out.size(), coded_names.size() + 5 + long_line.size());
    // Compares all but the last byte. If reading ended after "Le", the output closes with
    // "L000\tLe\n" where the full text goes on with another e, so the final newline may differ and
    // all before it must not.
    EXPECT_TRUE(out.size() <= whole.size() &&
                whole.compare(0, out.size() - 1, out, 0, out.size() - 1) == 0)
        << "the first " << out.size() << " bytes are not those of reading in order";
  }
}

// The value is an argument of its own, so "-1" must be taken as a bad number and not as an option.
// 99999999999 is made of digits alone but exceeds 32 bits, and the empty string has no number in
// it.
TEST(SoundexTool, MaxLengthTakesANumberForTheCodesThatHaveALength) {
  for (const char* bad : {"-1", "x", "4x", "", "99999999999"}) {
    const Result r = RunTool({{"--algorithm", "metaphone", "--max-length", bad, "Smith"}});
    EXPECT_EQ(r.exit_code, 2) << bad;
    EXPECT_NE(r.err.find("invalid value"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--max-length"), std::string::npos) << r.err;
  }
  // A code without a length setting: a wrong command line that names the ones with it.
  const Result r = RunTool({{"--max-length", "6", "--algorithm", "cologne", "Smith"}});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("--max-length is not a setting of cologne"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("metaphone"), std::string::npos) << r.err;
}

// Zero is refused here, unlike with --max-length, where it asks for the code's own length. The
// good value is given in the form with an equals sign.
TEST(SoundexTool, JobsTakesAPositiveNumber) {
  for (const char* bad : {"0", "-1", "x", "4x", ""}) {
    const Result r = RunTool({{"--jobs", bad, "Smith"}});
    EXPECT_EQ(r.exit_code, 2) << bad;
    EXPECT_NE(r.err.find("invalid value"), std::string::npos) << r.err;
  }
  EXPECT_EQ(RunTool({{"--jobs=3", "Smith"}}).out, "S530\tSmith\n");
}

// --- Agreement with the library --------------------------------------------------------

// Census surnames as they really come: in capitals, with letters of other languages,
// joined with blanks, hyphens and apostrophes, too long, with digits.
std::vector<std::string> GeneratedNames() {
  // The list comes from a file named at build time. The count checked below makes a missing or
  // shortened file fail, as the tests would otherwise pass on hardly any names.
  std::ifstream census(SURNAMES_FILE);
  std::vector<std::string> surnames;
  for (std::string line; std::getline(census, line);) surnames.push_back(line);
  EXPECT_GT(surnames.size(), 80000u);
  // Letters that fold to a base letter stand beside some that need a longer spelling, and a
  // snowman that is no letter at all.
  const char* accented[] = {"ü", "é", "ñ", "Ç", "å", "Ö", "Š", "ő",
                            "ł", "ø", "ā", "č", "Æ", "ß", "☃"};
  // The empty string runs two names together, and the digit checks that one inside a name does no
  // harm.
  const char* joints[] = {" ", "-", "_", "'", "", "2"};
  std::vector<std::string> names;
  uint32_t seed = 12345;
  // A linear congruential generator with a fixed seed, so each run tests the same names and a
  // failure can be repeated. The multiplication wraps at 32 bits as unsigned arithmetic does, and
  // the division takes the upper half, since the low bits of such a generator follow short cycles.
  auto next = [&seed](uint32_t n) { return (seed = seed * 1103515245u + 12345u) / 65536u % n; };
  for (size_t i = 0; i < surnames.size(); ++i) {
    const std::string& s = surnames[i];
    // Four names come from each surname: as it is, in capitals, with one letter exchanged, and
    // joined with two others into a name that often goes past the characters Soundex counts.
    names.push_back(s);
    std::string upper = s;
    // The cast keeps the argument in the range that toupper is defined for, where char is signed.
    for (char& c : upper) c = char(std::toupper(uint8_t(c)));
    names.push_back(upper);
    std::string mixed = s;
    // Takes the remainder by the length, so the surnames must not be empty. One byte is replaced
    // by a character of two or three, which makes the name longer in bytes but not in letters.
    const size_t at = next(uint32_t(s.size()));
    mixed.replace(at, 1, accented[next(std::size(accented))]);
    names.push_back(mixed);
    names.push_back(s + joints[next(std::size(joints))] +
                    surnames[next(uint32_t(surnames.size()))] + joints[next(std::size(joints))] +
                    surnames[i / 2]);
  }
  names.push_back("");
  names.push_back("123");
  return names;
}

// Ends each name with a newline, the last one too. The names must hold none themselves, or the
// lines would no longer match the list.
std::string Joined(const std::vector<std::string>& names) {
  std::string all;
  for (const std::string& n : names) all += n + "\n";
  return all;
}

// Goes line by line so that a failure shows the one pair that differs and its number, not two
// texts of many megabytes. The ASSERTs leave this function at the first difference; the calling
// test goes on.
void ExpectSameLines(const std::string& tool, const std::string& library) {
  std::istringstream a(tool), b(library);
  size_t line = 0;
  for (std::string x, y; std::getline(b, y);) {
    ++line;
    ASSERT_TRUE(std::getline(a, x)) << "tool output ends before line " << line;
    ASSERT_EQ(x, y) << "line " << line;
  }
  // The loop follows the library's lines, so extra lines from the tool would pass it. Comparing
  // the sizes catches those, and a missing newline at the end.
  EXPECT_EQ(tool.size(), library.size());
}

TEST(SoundexTool, AgreesWithTheLibraryOnAGeneratedList) {
  const std::vector<std::string> names = GeneratedNames();
  const std::string input = Joined(names);
  struct Variant {
    std::vector<std::string> args;
    quilmark::SoundexOptions options;
  };
  // Pairs each option of the tool with the setting of the library that must give the same codes.
  const Variant variants[] = {
      {{}, {}}, {{"--russell"}, {.russell = true}}, {{"--no-fold"}, {.fold_accents = false}}};
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.args.empty() ? "default" : v.args[0]);
    std::string expected;
    for (const std::string& n : names) {
      const std::optional<std::string> code = quilmark::SoundexUtf8(n, v.options);
      // The library gives no code for a name it refuses, so this also checks that the generated
      // names are valid input.
      ASSERT_TRUE(code.has_value()) << n;
      expected += *code + "\t" + n + "\n";
    }
    const Result r = RunTool({v.args, input});
    EXPECT_EQ(r.exit_code, 0);
    ExpectSameLines(r.out, expected);
  }

  // The same names as code page 437 bytes of every value but LF, as a DOS file holds them.
  std::string cp437_input, expected;
  uint32_t seed = 99;
  for (const std::string& n : names) {
    std::string bytes = n;
    for (char& c : bytes) {
      seed = seed * 1103515245u + 12345u;
      // Every byte of a UTF-8 letter and about one in seven of the others becomes a value from 128
      // to 255. None of these is a newline or a control character below 0x20, so the number of
      // lines stays the same and no line is refused.
      if (uint8_t(c) >= 0x80 || seed % 7 == 0) c = char(128 + (seed >> 16) % 128);
    }
    cp437_input += bytes + "\n";
    // The reference is the library's function on code page 437 bytes, and the tool must echo the
    // bytes unchanged behind the code.
    expected += quilmark::Soundex(bytes) + "\t" + bytes + "\n";
  }
  const Result r = RunTool({{"--encoding", "cp437"}, cp437_input});
  EXPECT_EQ(r.exit_code, 0);
  ExpectSameLines(r.out, expected);
}

TEST(SoundexTool, OtherAlgorithmsAgreeWithTheLibraryOnAGeneratedList) {
  const std::vector<std::string> names = GeneratedNames();
  const std::string input = Joined(names);
  using Coder =
      size_t (*)(const char* utf8, size_t length, unsigned options, char* out, size_t capacity);
  // The library's coders share one signature, so a table of pointers is enough to run the same
  // comparison for each.
  const std::pair<const char*, Coder> coders[] = {
      {"daitch-mokotoff", quilmark_daitch_mokotoff},
      {"cologne", quilmark_cologne},
      {"refined-soundex", quilmark_refined_soundex},
      {"nysiis", quilmark_nysiis},
      {"caverphone", quilmark_caverphone},
      {"match-rating", quilmark_match_rating},
      {"metaphone", quilmark_metaphone},
      {"double-metaphone", quilmark_double_metaphone},
  };
  // The flag goes to the library and --no-fold to the tool in the same round, so both sides read
  // accents in the same way.
  for (unsigned options : {0u, unsigned(QUILMARK_NO_FOLD)}) {
    for (const auto& [algorithm, coder] : coders) {
      SCOPED_TRACE(std::string(algorithm) + (options != 0 ? " --no-fold" : ""));
      std::string expected;
      for (const std::string& n : names) {
        // Room for the longest code of any of them.
        std::string code(2 * n.size() + QUILMARK_DAITCH_MOKOTOFF_MAX + 1, '\0');
        const size_t length = coder(n.data(), n.size(), options, code.data(), code.size());
        // A length below the capacity shows that the code was not cut short by the buffer, so the
        // expected text is complete.
        ASSERT_TRUE(length < code.size()) << n;
        expected += code.substr(0, length) + "\t" + n + "\n";
      }
      std::vector<std::string> args{"--algorithm", algorithm};
      if (options != 0) args.push_back("--no-fold");
      const Result r = RunTool({args, input});
      EXPECT_EQ(r.exit_code, 0);
      ExpectSameLines(r.out, expected);
    }
  }
}

// Lines longer than the read buffer, taken in pieces or held whole, get the code the
// library gives the whole name, under every algorithm: census surnames run together with
// accents, decomposed marks and joints, and names whose telling letters lie past the
// first piece or where pieces meet.
TEST(SoundexTool, LongLinesAgreeWithTheLibrary) {
  const size_t part = name_stream::ReadSize;
  const std::vector<std::string> names = GeneratedNames();
  std::vector<std::string> lines;
  uint32_t seed = 7;
  // Keeps the upper 24 bits, where the generator in GeneratedNames keeps 16: the list has more
  // than 320000 names, and indices up to 65535 would leave most of it out.
  auto next = [&seed](size_t n) { return size_t((seed = seed * 1103515245u + 12345u) >> 8) % n; };
  // A decomposed é, and ą and ţ, which Daitch-Mokotoff alone keeps apart.
  const char* joints[] = {" ", "", "-", "e\xCC\x81", "\xC4\x85", "\xC5\xA3"};
  // Lines of at least one and a half, two and a half and three and a half parts, so each ends
  // within a part and not at its edge.
  for (size_t parts = 1; parts <= 3; ++parts) {
    std::string line;
    while (line.size() < parts * part + part / 2)
      line += names[next(names.size())] + joints[next(std::size(joints))];
    lines.push_back(line);
  }
  // The last four lines are made by hand for the seams. In the fourth, the p is the last byte of
  // the first part and the f the first of the next; b, p and f share the digit 1 in Soundex, so
  // the run of equal digits has to be followed across the seam.
  lines.push_back(std::string(part + 3, ' ') + "Lee");      // no letter in the first piece
  lines.push_back("B" + Repeat("AEIOUY", part / 4) + "T");  // only vowels in it
  lines.push_back("a" + Repeat("\xCC\x81", part) + "Bob");  // one letter's marks fill it
  lines.push_back(Repeat("b", part - 1) + "pf" + Repeat("\xC3\xA9", 5));  // a digit runs on
  const std::string input = Joined(lines);

  using Coder = std::string (*)(const std::string& name, unsigned options);
  // Brings the library's Soundex into the shape of the other coders, where options of 0 mean
  // folding. A refused name gives "?", which is no code, so it shows up as a difference and not as
  // an exception.
  auto soundex = [](const std::string& n, unsigned options) {
    return quilmark::SoundexUtf8(n, {.fold_accents = options == 0}).value_or("?");
  };
  auto russell = [](const std::string& n, unsigned options) {
    return quilmark::SoundexUtf8(n, {.russell = true, .fold_accents = options == 0}).value_or("?");
  };
// A macro, because the coder has to be named inside the lambda: a lambda that captured it could
// not convert to the plain function pointer in the table. The buffer allows two characters for
// each byte of the name, as Cologne needs for X.
#define PHONETIC(f)                                                          \
  [](const std::string& n, unsigned options) {                               \
    std::string code(2 * n.size() + QUILMARK_DAITCH_MOKOTOFF_MAX + 1, '\0'); \
    code.resize(f(n.data(), n.size(), options, code.data(), code.size()));   \
    return code;                                                             \
  }
  const std::pair<const char*, Coder> coders[] = {
      {"miracode", soundex},
      {"russell", russell},
      {"daitch-mokotoff", PHONETIC(quilmark_daitch_mokotoff)},
      {"cologne", PHONETIC(quilmark_cologne)},
      {"refined-soundex", PHONETIC(quilmark_refined_soundex)},
      {"nysiis", PHONETIC(quilmark_nysiis)},
      {"caverphone", PHONETIC(quilmark_caverphone)},
      {"match-rating", PHONETIC(quilmark_match_rating)},
      {"metaphone", PHONETIC(quilmark_metaphone)},
      {"double-metaphone", PHONETIC(quilmark_double_metaphone)},
  };
#undef PHONETIC
  for (unsigned options : {0u, unsigned(QUILMARK_NO_FOLD)}) {
    for (const auto& [algorithm, coder] : coders) {
      SCOPED_TRACE(std::string(algorithm) + (options != 0 ? " --no-fold" : ""));
      // Codes alone, as the echo of long lines is tested elsewhere and the output then has one
      // short line to read for each name, or one long code.
      std::vector<std::string> args{"--algorithm", algorithm, "--codes-only"};
      if (options != 0) args.push_back("--no-fold");
      const Result r = RunTool({args, input});
      EXPECT_EQ(r.exit_code, 0) << r.err;
      std::istringstream out(r.out);
      for (size_t i = 0; i < lines.size(); ++i) {
        std::string got;
        // If the tool stopped early, this leaves got empty and the comparison below reports 0
        // bytes for the lines that are absent.
        std::getline(out, got);
        const std::string expected = coder(lines[i], options);
        // Reports sizes and the position of the first difference, since codes of long lines are
        // too long to print. mismatch is given both ends and stops at the shorter of the two.
        EXPECT_TRUE(got == expected)
            << "line " << i + 1 << ": " << got.size() << " bytes, " << expected.size()
            << " expected, from "
            << std::mismatch(got.begin(), got.end(), expected.begin(), expected.end()).first -
                   got.begin();
      }
    }
  }
}

// Under a length other than their own, the codes that read one give a long line the code
// the library gives the whole name.
TEST(SoundexTool, LongLinesAtOtherLengthsAgreeWithTheLibrary) {
  const size_t part = name_stream::ReadSize;
  // Each line is longer than a part, about two and a third, almost two, and one and a quarter. The
  // last two carry letters at the very end that matter when the code is allowed to grow that far.
  const std::vector<std::string> lines = {
      "Alexander" + Repeat("bcdfgkl", part / 3),
      Repeat("Schwarzenegger ", part / 8) + "Jankelowicz",
      "Christensen" + Repeat("aeiou", part / 4) + "sch",
  };
  const std::string input = Joined(lines);
  for (const char* algorithm : {"metaphone", "double-metaphone", "nysiis"}) {
    // Looks the algorithm up in the library under the name the tool takes, so this also checks
    // that both know it.
    const quilmark_code* code = quilmark_code_named(algorithm, std::strlen(algorithm), nullptr);
    ASSERT_NE(code, nullptr) << algorithm;
    // A length that is reached within the first letters, and one so large that letters far past
    // the first part still enter the code.
    for (unsigned max_length : {10u, 100000u}) {
      SCOPED_TRACE(std::string(algorithm) + " --max-length " + std::to_string(max_length));
      const Result r = RunTool(
          {{"--algorithm", algorithm, "--max-length", std::to_string(max_length), "--codes-only"},
           input});
      EXPECT_EQ(r.exit_code, 0) << r.err;
      std::istringstream out(r.out);
      for (const std::string& line : lines) {
        // The braces set all fields to zero, so nothing but the length departs from the defaults
        // of the tool's call.
        quilmark_settings settings{};
        settings.max_length = max_length;
        // Double Metaphone writes two codes with a bar between them, at most 2 * max_length + 1
        // characters. Three times the length and two more leave room for that and for the single
        // codes.
        std::string expected(3 * max_length + 2, '\0');
        expected.resize(
            code->code(&settings, line.data(), line.size(), expected.data(), expected.size()));
        std::string got;
        std::getline(out, got);
        EXPECT_TRUE(got == expected) << got.size() << " bytes, " << expected.size() << " expected";
      }
    }
  }
}

}  // namespace
