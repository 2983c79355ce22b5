/*
 * One shared hook set; the allocation pick is 0 while unconnected.
 */
#include "editor/core/ganci_pagine.h"

GanciPagine& GanciEditor() {
  static GanciPagine ganci;
  return ganci;
}

int32_t SceltaAllocazione() {
  auto& g = GanciEditor();
  return g.sceltaAllocazione ? g.sceltaAllocazione() : 0;
}
