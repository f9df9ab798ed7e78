// Keeps the object library non-empty before its folders have sources.
