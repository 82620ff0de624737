// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The browser's engine built natively, driven over a pipe: each line on
// standard input calls one function of web/engine/bridge.h, and its answer
// comes back as one line. The test drives this and the WebAssembly build
// with the same calls and compares every answer.
//
//   request:  name <TAB> argument <TAB> ...   (integers in decimal, strings
//             as the hex of their UTF-8 bytes)
//   answer:   the integer, the string, or "-" for a function without result
//
// With --signatures it lists every function instead, one per line as
// "name return arguments" ("v" nothing, "i" integer, "s" string), so the
// test calls the WebAssembly build with exactly these.

#include <cstring>
#include <deque>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "bridge.h"

namespace {

using Arguments = std::vector<std::string>;

template <typename T>
constexpr char Letter() {
  if constexpr (std::is_same_v<T, void>) return 'v';
  if constexpr (std::is_same_v<T, int>) return 'i';
  if constexpr (std::is_same_v<T, const char*>) return 's';
}

std::string FromHex(const std::string& hex) {
  std::string text;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return text;
}

// Holds the decoded strings until the call has returned (a deque, so that
// earlier ones stay where they are).
struct Decoded {
  std::deque<std::string> strings;
  template <typename T>
  T Take(const std::string& argument) {
    if constexpr (std::is_same_v<T, int>) {
      return std::stoi(argument);
    } else {
      strings.push_back(FromHex(argument));
      return strings.back().c_str();
    }
  }
};

struct Function {
  std::string signature;
  std::function<std::string(const Arguments&)> call;
};

template <typename R, typename... A, std::size_t... I>
std::string Call(R (*function)(A...), const Arguments& arguments, std::index_sequence<I...>) {
  Decoded decoded;
  // Braces keep the arguments' order.
  std::tuple<A...> values{decoded.Take<A>(arguments[I])...};
  if constexpr (std::is_same_v<R, void>) {
    std::apply(function, values);
    return "-";
  } else if constexpr (std::is_same_v<R, int>) {
    return std::to_string(std::apply(function, values));
  } else {
    return std::apply(function, values);
  }
}

template <typename R, typename... A>
Function Make(R (*function)(A...)) {
  Function f;
  f.signature = std::string(1, Letter<R>()) + " " + std::string{Letter<A>()...};
  f.call = [function](const Arguments& arguments) -> std::string {
    if (arguments.size() != sizeof...(A)) return "error: " + std::to_string(arguments.size()) + " arguments";
    return Call(function, arguments, std::index_sequence_for<A...>{});
  };
  return f;
}

#define BRIDGE(name) {#name, Make(&name)}

const std::map<std::string, Function>& Functions() {
  static const std::map<std::string, Function> functions{
      BRIDGE(bq_reset),     BRIDGE(bq_start),    BRIDGE(bq_roll),    BRIDGE(bq_rolling),
      BRIDGE(bq_tick),      BRIDGE(bq_settle),   BRIDGE(bq_drop),    BRIDGE(bq_control),
      BRIDGE(bq_restore),   BRIDGE(bq_position), BRIDGE(bq_window),  BRIDGE(bq_rolling_now),
      BRIDGE(bq_owing),     BRIDGE(bq_winner),   BRIDGE(bq_holds),   BRIDGE(bq_drag_over),
      BRIDGE(bq_lift),
  };
  return functions;
}

Arguments Split(const std::string& line) {
  Arguments parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = line.find('\t', start);
    parts.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) return parts;
    start = tab + 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--signatures") == 0) {
    for (const auto& [name, function] : Functions()) std::cout << name << ' ' << function.signature << '\n';
    return 0;
  }
  std::string line;
  while (std::getline(std::cin, line)) {
    Arguments parts = Split(line);
    const auto found = Functions().find(parts.front());
    if (found == Functions().end()) {
      std::cout << "error: no function " << parts.front() << std::endl;
      continue;
    }
    parts.erase(parts.begin());
    std::cout << found->second.call(parts) << std::endl;
  }
  return 0;
}
