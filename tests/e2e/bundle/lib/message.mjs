export const message = 'from a module';
