#!/bin/sh
# The readers that issues are bound onto, and a bound issue, need nothing but
# glibc: ldd lists only glibc's own libraries, and no symbol asks for a glibc
# newer than 2.34.
# usage: linked_libraries_test.sh FILE...
failures=0
for file in "$@"; do
  libraries=$(ldd "$file" | awk '{ print $1 }' | sed 's|.*/||' | sort)
  others=$(echo "$libraries" | grep -v -E '^(linux-vdso\.so\.1|ld-linux-x86-64\.so\.2|libc\.so\.6|libm\.so\.6|libdl\.so\.2|libpthread\.so\.0|librt\.so\.1)$')
  if [ -n "$others" ]; then
    echo "$file links more than glibc:"; echo "$others"
    failures=$((failures + 1))
  else
    echo "$file links:" $libraries
  fi
  newest=$(objdump -T "$file" | grep -o 'GLIBC_[0-9.]*' | sort -u -V | tail -n 1)
  case "$newest" in
    GLIBC_2.3[5-9]* | GLIBC_2.[4-9]* | GLIBC_[3-9]*)
      echo "$file asks for $newest:"; objdump -T "$file" | grep "$newest"
      failures=$((failures + 1)) ;;
    *) echo "$file asks for glibc up to $newest" ;;
  esac
done
[ "$failures" -eq 0 ]
