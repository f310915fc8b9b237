#pragma once
// Inserts one comment kind's markers into the editor's selected block.
#include "settings/comment_kinds.h"

// Walks the block line by line through the host's EditorControl. Only
// inserts; never reads a line's characters. kind must be usable.
void CommentSelectedBlock(const CommentKind *kind);
