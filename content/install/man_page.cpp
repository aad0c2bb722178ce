// tgmanpage README OUT VERSION: writes the manual page dorno7.6 with one
// entry for each row of the README's option table, so an option documented
// there cannot be missing from the manual. Fails when the table is missing.

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Compared with whole README lines, backticks included. If the heading there is reworded, no table
// is found and the tool ends with code 1.
constexpr const char* kTableHeading = "## Options of `dorno7`";

// The search goes on behind the inserted text, so the replacement may contain what it replaces, as
// when "-" becomes "\-". The searched text must not be empty, or the loop would never end.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

// Markdown of one table cell to roff: code in bold, links as their text.
std::string Roff(std::string cell, bool option) {
  // The order matters. Escaped pipes lose their backslash first, then each remaining backslash
  // becomes \e, and only then are roff's own escapes added; done later, the second step would
  // break them. An option cell `-w` ends as \fB\-w\fR.
  cell = Replace(cell, "\\|", "|");
  cell = Replace(cell, "\\", "\\e");
  cell = std::regex_replace(cell, std::regex(R"(\[([^\]]*)\]\([^)]*\))"), "$1");
  cell = std::regex_replace(cell, std::regex("`([^`]*)`"), "\\fB$1\\fR");
  if (option) cell = Replace(cell, "-", "\\-");
  // roff takes a line that starts with a dot or an apostrophe as a request and would not print it;
  // the zero-width \& in front makes it text.
  if (!cell.empty() && (cell[0] == '.' || cell[0] == '\'')) cell = "\\&" + cell;
  return cell;
}

// Starts behind the row's leading pipe and stores a cell at each closing one, so text after the
// last pipe is dropped. "| a | | b |" gives "a", "" and "b".
std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::string cell;
  for (size_t i = 1; i < row.size(); ++i) {
    if (row[i] == '\\' && i + 1 < row.size() && row[i + 1] == '|') {
      // The escaped pipe stays escaped here and does not end the cell; Roff turns it into a plain
      // one.
      cell += "\\|";
      ++i;
    } else if (row[i] == '|') {
      size_t b = cell.find_first_not_of(' '), e = cell.find_last_not_of(' ');
      cells.push_back(b == std::string::npos ? "" : cell.substr(b, e - b + 1));
      cell.clear();
    } else {
      cell += row[i];
    }
  }
  return cells;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: tgmanpage README OUT VERSION\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  std::string line;
  bool inSection = false;
  std::vector<std::vector<std::string>> rows;
  while (std::getline(in, line)) {
    if (line == kTableHeading) {
      inSection = true;
    } else if (inSection && line.rfind("## ", 0) == 0) {
      break;
    } else if (inSection && line.rfind("|", 0) == 0) {
      std::vector<std::string> cells = Cells(line);
      // Leaves out the header and the dashes below it. A row needs exactly three cells, so a pipe
      // inside a cell has to be written as \| in the README.
      if (cells.size() == 3 && cells[0] != "Option" && cells[0].rfind("---", 0) != 0)
        rows.push_back(cells);
    } else if (inSection && !rows.empty()) {
      break;  // the table has ended
    }
  }
  if (rows.empty()) {
    std::fprintf(stderr, "tgmanpage: no option table under '%s' in %s\n", kTableHeading, argv[1]);
    return 1;
  }
  std::ostringstream out;
  out << ".TH DORNO7 6 \"\" \"" << argv[3] << "\" \"Games\"\n"
      << ".SH NAME\n"
      << "dorno7 \\- the point-and-click detective comedy Dorno 7 Extra\n"
      << ".SH SYNOPSIS\n"
      << ".B dorno7\n"
      << "[\\fIGAMEDIR\\fR] [\\fIOPTIONS\\fR]\n"
      << ".SH DESCRIPTION\n"
      << "Starts the episode \"Dorno 7 Extra\" in a window or full screen. The game is played "
         "with\n"
      << "the mouse or a gamepad; settings, savegames and their pictures live in the per-user\n"
      << "folder. The options are meant for developers and tests.\n"
      << ".SH OPTIONS\n";
  for (const auto& row : rows) {
    // The columns are option, default and description; the description goes first and the default
    // follows on its own line unless its cell is blank.
    out << ".TP\n" << Roff(row[0], true) << "\n" << Roff(row[2], false) << "\n";
    if (!row[1].empty()) out << ".br\nDefault: " << Roff(row[1], false) << ".\n";
  }
  out << ".SH FILES\n"
      << "Without \\fIGAMEDIR\\fR the game folder is the current directory when it holds\n"
      << "\\fBresource.res\\fR, else the installed game folder \\fB../share/games/dorno7\\fR\n"
      << "relative to the executable; when neither holds the archives the game names both\n"
      << "places and exits with code 1.\n"
      << ".SH EXIT STATUS\n"
      << "0 after a normal quit, 1 after a fatal error or when the window cannot be created,\n"
      << "2 for a bad command line.\n";
  std::ofstream file(argv[2], std::ios::binary);
  file << out.str();
  // A file that could not be opened also ends up here, because writing to it puts the stream in a
  // failed state.
  if (!file) {
    std::fprintf(stderr, "tgmanpage: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
