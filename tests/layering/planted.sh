#!/usr/bin/env bash
# The layering check finds each kind of violation: a small tree that keeps
# every boundary passes, and each fault planted into a copy of it fails the
# check with a line naming the file.
# usage: planted.sh CHECK_SCRIPT
set -uo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

clean=$work/clean
mkdir -p "$clean"/src/{engine,host/base,host/window,shell} "$clean/tools"
printf '#pragma once\n#include "host/base/base.h"\n#include <cstdint>\n' > "$clean/src/engine/job.h"
printf '#include "engine/job.h"\n#include "local.h"\n#include <vector>\n' > "$clean/src/engine/job.cpp"
printf '#pragma once\n' > "$clean/src/engine/local.h"
printf '#pragma once\n#include <cstdint>\n' > "$clean/src/host/base/base.h"
printf '#include "host/base/base.h"\n' > "$clean/src/host/base/base.cpp"
printf '#include <QWidget>\n#include <QtGui/QImage>\n#include "host/base/base.h"\n' > "$clean/src/host/window/frame.cpp"
printf '#pragma once\n' > "$clean/src/shell/settings.h"
printf '#include "engine/job.h"\n#include "host/window/frame.h"\n' > "$clean/src/shell/settings.cpp"
printf '#include "engine/job.h"\n' > "$clean/tools/compose.cpp"
printf 'add_library(e STATIC ${CMAKE_SOURCE_DIR}/src/engine/job.cpp)\n' > "$clean/src/engine/engine.cmake"
printf 'add_library(b STATIC ${CMAKE_SOURCE_DIR}/src/host/base/base.cpp)\n' > "$clean/src/host/base/base.cmake"

failures=0
if ! bash "$check" "$clean" 2>"$work/clean.log"; then
  echo "the clean tree fails the check:" && cat "$work/clean.log"
  failures=1
fi

# file to append to | line appended | what the report must name
cases=(
  'src/engine/job.cpp|#include "shell/settings.h"|src/engine/job.cpp:4 includes src/shell/settings.h'
  'src/engine/job.cpp|#include <shell/settings.h>|src/engine/job.cpp:4 includes src/shell/settings.h'
  'src/engine/job.cpp|#include "../shell/settings.h"|src/engine/job.cpp:4 includes src/shell/settings.h'
  'src/engine/job.h|#include "host/host.h"|src/engine/job.h:4 includes src/host/host.h'
  'src/engine/job.h|#include "project_version.h"|src/engine/job.h:4 includes project_version.h'
  'src/host/base/base.cpp|#include "engine/job.h"|src/host/base/base.cpp:2 includes src/engine/job.h'
  'src/shell/settings.cpp|#include <QWidget>|src/shell/settings.cpp:3 includes Qt'
  'tools/compose.cpp|#include <QtCore/QString>|tools/compose.cpp:2 includes Qt'
  'src/engine/job.cpp|  #  include <qglobal.h>|src/engine/job.cpp:4 includes Qt'
  'src/engine/engine.cmake|    ${CMAKE_SOURCE_DIR}/src/shell/settings.cpp)|engine.cmake compiles src/shell/settings.cpp'
)
for entry in "${cases[@]}"; do
  IFS='|' read -r file line expected <<<"$entry"
  tree=$work/planted
  rm -rf "$tree"
  cp -r "$clean" "$tree"
  printf '%s\n' "$line" >> "$tree/$file"
  if bash "$check" "$tree" 2>"$work/planted.log"; then
    echo "not found: '$line' in $file"
    failures=1
  elif ! grep -qF "$expected" "$work/planted.log"; then
    echo "'$line' in $file reported without '$expected':" && cat "$work/planted.log"
    failures=1
  fi
done
exit $failures
