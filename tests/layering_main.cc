// A program of every object of the zone-list and geography libraries and
// nothing else: that it links at all is the check (a use of the console,
// the disk or anything else of the platform there leaves a symbol undefined).
int main() { return 0; }
