declare module '*?url' { const url: string; export default url; }
declare module '*.png' { const url: string; export default url; }
