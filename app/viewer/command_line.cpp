/*
 * Turns the argument list into a TCommandLine (the file names in order, an action and a complaint
 * about an unknown option) and gives the usage text shown for help. Reading stops at the first
 * help or version option, so the arguments after it are neither gathered nor checked.
 */
#include "app/viewer/command_line.h"

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  TCommandLine line;
  bool optionsEnded = false;
  for (const std::string& argument : arguments) {
    // An empty argument, a lone "-" and everything after "--" count as files. For example, {"-x",
    // "--", "-y"} gives the complaint for -x, the file "-y" and the action Refuse.
    if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
      line.files.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h") {
      line.action = TCommandLine::Action::PrintHelp;
      return line;
    } else if (argument == "--version") {
      line.action = TCommandLine::Action::PrintVersion;
      return line;
    } else if (line.complaint.empty()) {
      // Help and version still win over an unknown option given before them.
      line.complaint = "The option " + argument + " is not known.";
    }
  }
  // Only the first unknown option is reported. Refuse is chosen only after every argument has been
  // read, so a later help or version option returns before this line is reached.
  if (!line.complaint.empty())
    line.action = TCommandLine::Action::Refuse;
  return line;
}

std::string CommandLineHelp() {
  return "usage: qavshow [FILE...]\n"
         "Shows QAV images, Windows bitmaps, GIF images and the pictures Qt reads.\n"
         "\n"
         "The first FILE is opened as File > Open opens it; Go > Next Image and\n"
         "Previous Image (Page Down, Page Up) walk the FILEs given. With a single\n"
         "FILE they walk the pictures of its folder. Without FILE the window starts\n"
         "empty.\n"
         "\n"
         "options:\n"
         "  -h, --help   show this text and exit\n"
         "  --version    show the version and exit\n"
         "\n"
         "keys:\n"
         "  Ctrl+O open, Ctrl+S save, Ctrl+Q exit, F5 reload, Ctrl+R reiterate,\n"
         "  Ctrl+Shift+R watch the decode (Space pauses, Esc stops),\n"
         "  Ctrl++ / Ctrl+- zoom in / out, Ctrl+0 actual size, Ctrl+F fit to window,\n"
         "  Ctrl+wheel zoom about the pointer, F11 or a double click full screen,\n"
         "  arrow keys and a left-button drag move a zoomed view,\n"
         "  Page Down / Page Up next / previous image (move an enlarged view),\n"
         "  Home / End first / last image,\n"
         "  Ctrl+C / Ctrl+V copy / paste, ] / [ rotate right / left, H / V flip,\n"
         "  Delete move to the trash,\n"
         "  Space play / pause an animation, . / , next / previous frame.\n";
}
