// Every asset as a file of its own, as a larger front end has them.
export default { build: { assetsInlineLimit: 0 } };
