// A signed program of about 5 MB for the publisher check's benchmark; its size is a resource.
int main() { return 0; }
