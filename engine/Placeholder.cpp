// Keeps the library non-empty until the globe engine lands.
namespace vallora_detail { int placeholder = 0; }
